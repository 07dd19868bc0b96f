/*
 * Builds the main window and carries its commands. Static tables describe menus, tool buttons,
 * start panels and launch entries; the constructor turns them into actions and labels kept in two
 * maps by object name, so a tool button or a start-panel shortcut acts by triggering its menu
 * action. LaunchEntry then tests blocking, open windows and rights before it creates and registers
 * a module window. Captions come through the global RunContext, which LoadRunContext fills after
 * FormCreate. The start-up questions on backup, birthdays and reminders run after the first paint
 * that follows a show.
 */
#include "MainFormUnit.h"

#include "AboutFormUnit.h"
#include "DataRebuildFormUnit.h"
#include "DatabaseBackupUnit.h"
#include "DeleteFormUnit.h"
#include "MainFormRules.h"
#include "QXPackTableUnit.h"
#include "SetAutoIDFormUnit.h"

#include "core/BirthdayUnit.h"
#include "core/DMUnit.h"
#include "core/QXFun.h"
#include "core/QXThreadUnit.h"
#include "core/RegistryUnit.h"
#include "core/RunContext.h"
#include "core/SettingTablesUnit.h"
#include "framework/search/ChoiceUnit.h"
#include "framework/folders/DesktopServicesUnit.h"
#include "framework/controls/ImesFormUnit.h"
#include "framework/forms/MainCaptionUnit.h"
#include "framework/forms/QXBaseFormUnit.h"
#include "framework/controls/QXButtonUnit.h"
#include "framework/forms/QXChildUnit.h"
#include "framework/forms/QXMainUnit.h"
#include "platform/Tag.h"
#include "reports/fixed/SelectReportFormUnit.h"

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadioButton>
#include <QScreen>
#include <QSemaphore>
#include <QStatusBar>
#include <QThreadPool>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// These four names are the group half of a rights lookup in HasBrowseRight; the program caption is
// the other half. They are kept apart from the menu headings: the report menu is headed "数据统计查询"
// while its rights group is "数据统计报表". Rewording a heading in MenuGroups therefore leaves the
// rights alone, and changing a name here changes which right is looked up.
const char* const kGroupService = "客户服务管理";
const char* const kGroupReport = "数据统计报表";
const char* const kGroupBase = "基本数据录入编辑";
const char* const kGroupSystem = "系统管理";

// 12615680 is 0x00BBGGRR: red 0, green 128, blue 192.
const unsigned kMainColor = 12615680;
// StartPanel places its labels by fixed coordinates inside this size. The last icon column ends at
// 40 + 3 * 145 + 120 = 595 and the second text row at 362 + 24 + 22 = 408, so another column or
// row needs a larger panel.
const QSize kStartPanelSize(640, 420);

// Name becomes the action's object name and its key in m_actions, where the tool buttons are
// stored too, so a name must be unique across both tables.
struct TMenuItem {
    const char* Name;
    const char* Caption;  // nullptr: set from the run context
    int Tag = 0;
};

struct TMenuGroup {
    const char* Name;
    const char* Caption;
    QList<TMenuItem> Items;
};

// Built at the first call and kept for the whole run, so references to its groups stay valid. The
// number of groups matters outside this table: the window list is added after them, and
// MainMenuIndex counts on its position.
const QList<TMenuGroup>& MenuGroups() {
    static const QList<TMenuGroup> groups = {
        {"MenuArchive",
         "客户服务管理",
         {{"N13", "客户资料录入编辑", 100},
          {"N53", "产品销售资料管理", 100},
          {"N54", "客户付款资料管理", 100},
          {"N14", nullptr},
          {"N23", nullptr},
          {"N26", "客户礼品赠送管理"},
          {"N45", "事务提醒资料管理"},
          {"N62", "客户生日查询管理"}}},
        {"N24",
         "数据统计查询",
         {{"N40", "产品销售数据统计报表"},
          {"N41", "产品销售收款统计报表"},
          {"N16", nullptr},
          {"N55", nullptr},
          {"N58", "客户礼品赠送统计报表"},
          {"N64", "产品配件销售数据统计报表"},
          {"N66", "产品配件销售数据查询管理"}}},
        {"N29",
         "基本数据录入编辑",
         {{"N32", "产品类别录入编辑"},
          {"N34", "产品资料录入编辑"},
          {"N50", "配件类别录入编辑"},
          {"N48", "配件资料录入编辑"},
          {"N60", "礼品资料录入编辑"},
          {"N30", "客户区域资料录入编辑"},
          {"N36", "公司部门资料录入编辑"},
          {"N38", "公司员工资料录入编辑"}}},
        {"SYSMENU",
         "系统管理",
         {{"USERMENU", "用户管理"},
          {"CHANGEPASSWORDMENU", "用户口令修改"},
          {"N5", "数据备份管理"},
          {"N22", "数据恢复管理"},
          {"N7", "过时数据删除"},
          {"N56", "数据修复管理"},
          {"N10", "设置输入法"},
          {"N6", "改变主窗口图像"},
          {"N11", "改变主窗口颜色"},
          {"N28", "编号方式设置修改"},
          {"EXITMENU", "退出[T]"}}},
        {"N9", "帮助[F1]", {{"F11", "帮助"}, {"N2", "关于"}}},
    };
    return groups;
}

// Item names the menu entry that the button triggers. Tag is put on the button's own action and
// may differ from the menu entry's: ToolButton8 has 0 while its entry N54 has 100.
struct TToolButton {
    const char* Name;
    int Tag;
    const char* Hint;  // nullptr: set from the run context
    const char* Item;
};
// The order is also the colour order. PrepareStartPictures and BuildToolBar both number the
// buttons from 0 in this sequence, and a prepared picture is found only if both arrive at the same
// index.
const TToolButton kToolButtons[] = {
    {"ToolButton2", 100, "客户资料录入编辑", "N13"}, {"ToolButton7", 100, "产品销售资料管理", "N53"},
    {"ToolButton8", 0, "客户付款资料管理", "N54"},   {"ToolButton5", 0, nullptr, "N23"},
    {"ToolButton1", 0, nullptr, "N14"},             {"ToolButton6", 0, "事务提醒资料管理", "N45"},
    {"ToolButton3", 0, "数据备份", "N5"},            {"ToolButton4", 0, "退出系统", "EXITMENU"},
};

// A start-panel shortcut: an icon with its caption label, or a text.
struct TShortcut {
    // Name is the key in m_shortcuts. Different panels may lead to the same menu entry, but their
    // labels need different names or the later one replaces the earlier in the map.
    const char* Name;
    const char* Caption;  // nullptr: the kind caption of the item
    const char* Item;
    const char* CaptionLabel = nullptr;  // the caption label's own name, where it has one
};

// Icons are laid out four to a row and Texts three to a row, in list order. An empty Texts list
// also drops the dividing line above the texts.
struct TStartPanel {
    const char* Name;
    const char* Title;
    QList<TShortcut> Icons;
    QList<TShortcut> Texts;
};

// The first two panels offer the same six entries of the base data group. Only the label names
// differ, and they are passed in because both sets end up in one map.
QList<TShortcut> TextShortcuts(const char* a, const char* b, const char* c, const char* d, const char* e, const char* f) {
    return {{a, "产品类别录入编辑", "N32"}, {b, "产品资料录入编辑", "N34"}, {c, "配件类别录入编辑", "N50"},
            {d, "配件资料录入编辑", "N48"}, {e, "礼品资料录入编辑", "N60"}, {f, "客户区域资料录入编辑", "N30"}};
}

// The position in this list is the panel number less one. It has to agree with the order of
// QXButton1 to QXButton3 and of PanelServer, PanelReport and PanelBase. The first panel is also
// the one whose icons are drawn ahead of time.
const QList<TStartPanel>& StartPanels() {
    static const QList<TStartPanel> panels = {
        {"PanelServer",
         "客户服务管理",
         {{"Image9", "客户资料录入编辑", "N13"},
          {"Image4", "产品销售资料管理", "N53"},
          {"Image6", "客户付款资料管理", "N54"},
          {"Image18", "客户生日查询管理", "N62"},
          {"Image10", "事务提醒资料管理", "N45"},
          {"Image2", nullptr, "N14", "Label2"},
          {"Image17", "客户礼品赠送管理", "N26"},
          {"Image5", nullptr, "N23", "Label18"}},
         TextShortcuts("Label4", "Label5", "Label6", "Label20", "Label7", "Label19")},
        {"PanelReport",
         "数据统计查询",
         {{"Image16", "产品销售收款统计报表", "N41"},
          {"Image20", "产品销售数据统计查询", "N40"},
          {"Image3", nullptr, "N16", "Label27"},
          {"Image13", "会员礼品赠送统计报表", "N58"},
          {"Image14", "产品配件销售资料查询", "N66"},
          {"Image8", nullptr, "N55", "Label12"},
          {"Image15", "产品配件销售资料统计报表", "N64"}},
         TextShortcuts("Label16", "Label17", "Label24", "Label28", "Label25", "Label26")},
        {"PanelBase",
         "基本数据录入编辑",
         {{"Image27", "客户区域资料录入编辑", "N30"},
          {"Image26", "配件类别录入编辑", "N50"},
          {"Image25", "产品类别录入编辑", "N32"},
          {"Image30", "礼品资料录入编辑", "N60"},
          {"Image24", "配件资料录入编辑", "N48"},
          {"Image28", "产品资料录入编辑", "N34"},
          {"Image19", "单位员工资料录入编辑", "N38"},
          {"Image12", "公司部门资料录入编辑", "N36"}},
         {}},
    };
    return panels;
}

// The drawn pictures of the tool bar and the start panels: a rounded tile
// in one of a few colours with the first two characters of the caption, in
// the format of a pixmap with transparency. Any thread may draw one.
QImage TilePicture(const QString& caption, int index, int size) {
    // Six colours are used in rotation: index 7 gives 7 % 6 = 1, the blue tile. An index must not
    // be negative, since the remainder would then point before the array.
    static const QColor colours[] = {QColor(0x2e, 0x7d, 0x32), QColor(0x15, 0x65, 0xc0), QColor(0xef, 0x6c, 0x00),
                                     QColor(0x6a, 0x1b, 0x9a), QColor(0x00, 0x83, 0x8f), QColor(0xc6, 0x28, 0x28)};
    const QColor base = colours[index % 6];
    QImage picture(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels. Without this fill the corners outside the rounded
    // tile would show whatever the memory contained.
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient face(0, 0, 0, size);
    face.setColorAt(0, base.lighter(140));
    face.setColorAt(1, base);
    QPainterPath tile;
    // The rectangle is inset by one pixel on each side so that the smoothed edge is not cut off.
    // The corner radius grows with the tile: 5.6 for a size of 28, 11.2 for 56.
    tile.addRoundedRect(QRectF(1, 1, size - 2, size - 2), size / 5.0, size / 5.0);
    p.fillPath(tile, face);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setBold(true);
    // Integer arithmetic gives 11 pixels for the tool tile of 28 and 22 for the icon tile of 56,
    // which leaves room for two full-width characters side by side. The size is in pixels, so the
    // text does not vary with the screen's resolution.
    f.setPixelSize(size * 2 / 5);
    p.setFont(f);
    p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, caption.left(2));
    return picture;
}

// The same 28 is written out as the tool bar's icon size in BuildToolBar; a change to one without
// the other makes Qt scale the pictures or leave a margin.
const int kToolTileSize = 28;
const int kIconTileSize = 56;

// An entry captioned from the run context gets a fixed word on its picture. The pictures may be
// drawn before the run context is loaded, and the pool thread and the window must derive the same
// caption to arrive at the same key.
QString ToolTileCaption(const TToolButton& b) { return b.Hint ? QString::fromUtf8(b.Hint) : QStringLiteral("服务"); }
QString IconTileCaption(const TShortcut& s) { return s.Caption ? QString::fromUtf8(s.Caption) : QStringLiteral("服务"); }

// The key holds everything that determines a picture. The backup button, seventh in its table, has
// "数据备份/6/28". Two tiles with the same caption but another index differ in colour and so need
// separate keys.
QString TileKey(const QString& caption, int index, int size) {
    return caption + QLatin1Char('/') + QString::number(index) + QLatin1Char('/') + QString::number(size);
}

}  // namespace

// The tiles of the first frame, the tool bar's and the first start
// panel's, drawn on a pool thread while the start-up goes on: text in two
// sizes of its own that nothing else on the window uses. The window made
// next takes them; without them it draws its own.
struct TStartTiles {
    // Starts at zero and is released once, after the last picture is stored. Whoever takes the set
    // acquires it once before touching Images; the hash has no lock of its own, so this hand-over
    // is what keeps the two threads apart.
    QSemaphore Drawn;
    // Holds QImage and not QPixmap, because a pixmap belongs to the GUI thread while an image may
    // be painted on another one.
    QHash<QString, QImage> Images;
};

namespace {

// The one slot for a set that is waiting for its window. PrepareStartPictures fills it, and the
// constructor or ForgetStartPictures empties it. The drawing job works on its own shared pointer
// and does not touch the slot, which therefore needs no lock as long as these callers share a
// thread.
std::shared_ptr<TStartTiles>& PreparedTiles() {
    static std::shared_ptr<TStartTiles> tiles;
    return tiles;
}

// The parent owns the frame and deletes it, so callers keep plain pointers.
QFrame* NewPanel(QWidget* parent, const char* name) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(QString::fromLatin1(name));
    return panel;
}

// A child widget normally lets its parent's background show through; the automatic fill makes the
// palette colour visible. N11Click reads the present colour back from this same palette role.
void SetBackground(QWidget* w, const QColor& colour) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, colour);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

// Through the palette rather than a style sheet: a style sheet brings the
// style-sheet machinery into every polish of the window.
void SetTextColour(QWidget* w, const QColor& colour, const QColor& disabled = QColor()) {
    // Setting the role without a group writes it for all states, including Disabled. The separate
    // disabled colour must therefore come second. The default argument is an invalid QColor and
    // leaves disabled text in the given colour.
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, colour);
    if (disabled.isValid()) pal.setColor(QPalette::Disabled, QPalette::WindowText, disabled);
    w->setPalette(pal);
}

QString ManageCaption(const QString& title) { return title + QString::fromUtf8(kManageSuffix); }
QString ReportCaption(const QString& title) { return title + QString::fromUtf8(kReportSuffix); }

QString NoRightText(const QString& program) {
    return QStringLiteral("您没有在程序\"") + program + QStringLiteral("\"中的权限");
}

// One chooser shared by all main windows, empty until SetColorChooser fills it. While it is empty,
// N11Click opens Qt's own colour dialog.
TMainForm::TColorChooser& ColorChooser() {
    static TMainForm::TColorChooser chooser;
    return chooser;
}

// A plain dialog launched as a module window has no per-form component:
// its close notice is posted here, so the window list forgets it too.
void WatchPlainWindow(QWidget* window, WId key) {
    // Closing the window must destroy it, because the destroyed signal below is what carries the
    // close notice. A dialog that ends through its result also asks for deletion on finished; a
    // repeated deleteLater still deletes just once.
    window->setAttribute(Qt::WA_DeleteOnClose);
    if (auto* dialog = qobject_cast<QDialog*>(window))
        QObject::connect(dialog, &QDialog::finished, dialog, &QObject::deleteLater);
    // When destroyed is emitted the widget part of the window is already gone, so the handle is
    // captured beforehand by value and not asked of the window. The main window is looked up at
    // that moment because it may have gone first. The posted event belongs to Qt's queue from then
    // on.
    QObject::connect(window, &QObject::destroyed, [key] {
        if (QWidget* main = ApplicationMainForm())
            QCoreApplication::postEvent(
                main, new TQXFormMessage(FormMessages::Register(QString::fromLatin1(FormMessages::kClose)), key));
    });
}

}  // namespace

const QList<TLaunchEntry>& MainLaunchEntries() {
    using K = TKindCaption;
    // Each row ties a menu item to a form name in the launch table, a rights group and a program
    // caption. Rows with a null program get it from ProgramCaption by their kind, except
    // CHANGEPASSWORDMENU, which is tested for no right. The birthday entry N62 carries the program
    // of the client entry N13, so both depend on one right, the same that BirthdayStep asks for.
    static const QList<TLaunchEntry> entries = {
        {"N13", "ClientForm", kGroupService, "客户资料录入编辑", K::Fixed, true, true},
        {"N53", "ClientEndproductForm", kGroupService, "产品销售资料管理", K::Fixed, true},
        {"N54", "ClientSellPayMoneyForm", kGroupService, "客户付款资料管理", K::Fixed, true, true},
        {"N14", "ClientTruckForm", kGroupService, nullptr, K::SecondManage},
        {"N23", "ClientDemandForm", kGroupService, nullptr, K::FirstManage, false, true},
        {"N26", "ClientGiftForm", kGroupService, "客户礼品赠送管理", K::Fixed, true},
        {"N45", "ClientAwakeForm", kGroupService, "事务提醒资料管理"},
        {"N62", "ClientBirthdayQueryForm", kGroupService, "客户资料录入编辑", K::Fixed, true},
        {"N40", "ClientSellQueryForm", kGroupReport, "产品销售数据统计报表"},
        {"N41", "ClientPayMomeyQueryForm", kGroupReport, "产品销售收款统计报表", K::Fixed, false, true},
        {"N16", "ClientTruckQueryForm", kGroupReport, nullptr, K::SecondReport},
        {"N55", "ClientDemandQueryForm", kGroupReport, nullptr, K::FirstReport},
        {"N58", "CardGiftQueryForm", kGroupReport, "客户礼品赠送统计报表"},
        {"N64", "AdjunctSellSumForm", kGroupReport, "产品配件销售数据统计报表"},
        {"N66", "AdjunctSellQueryForm", kGroupReport, "产品配件销售数据查询管理"},
        {"N32", "EndproductTypeForm", kGroupBase, "产品类别录入编辑"},
        {"N34", "EndProductForm", kGroupBase, "产品资料录入编辑"},
        {"N50", "AdjunctTypeForm", kGroupBase, "配件类别录入编辑"},
        {"N48", "AdjunctForm", kGroupBase, "配件资料录入编辑"},
        {"N60", "GiftNameForm", kGroupBase, "礼品资料录入编辑"},
        {"N30", "ClientRegionForm", kGroupBase, "客户区域资料录入编辑"},
        {"N36", "DeptForm", kGroupBase, "公司部门资料录入编辑"},
        {"N38", "EmployeeForm", kGroupBase, "公司员工资料录入编辑"},
        {"USERMENU", "UserForm", nullptr, "人员管理", K::Fixed, false, false, TRightsTest::Administrator},
        {"CHANGEPASSWORDMENU", "PasswordChangeForm", nullptr, nullptr, K::Fixed, false, false, TRightsTest::None},
    };
    return entries;
}

namespace {

// Gives null for menu items that are not launched from the table, such as N5 or EXITMENU. The
// pointer refers into the static list and may be kept.
const TLaunchEntry* EntryOf(const QString& item) {
    for (const TLaunchEntry& e : MainLaunchEntries())
        if (item == QLatin1String(e.Item)) return &e;
    return nullptr;
}

}  // namespace

// Hands back the chooser it replaces, so a caller can put the former one back afterwards. Passing
// an empty chooser restores the standard dialog.
TMainForm::TColorChooser TMainForm::SetColorChooser(TColorChooser chooser) {
    TColorChooser old = std::move(ColorChooser());
    ColorChooser() = std::move(chooser);
    return old;
}

void TMainForm::PrepareStartPictures() {
    // A set already waiting is kept, so a repeated call starts no second job. After a window has
    // taken the set, a further call prepares a new one for the next window.
    if (PreparedTiles()) return;
    auto tiles = std::make_shared<TStartTiles>();
    PreparedTiles() = tiles;
    // The job captures the shared pointer by value, which keeps the set alive until the drawing
    // ends even if the other holder has let go of it.
    QThreadPool::globalInstance()->start([tiles] {
        int index = 0;
        for (const TToolButton& b : kToolButtons) {
            const QString caption = ToolTileCaption(b);
            tiles->Images.insert(TileKey(caption, index, kToolTileSize), TilePicture(caption, index, kToolTileSize));
            ++index;
        }
        index = 0;
        // Numbering starts again at 0, as StartPanel(1) does for its icons. The icons of the
        // second and third panels are not prepared and are drawn when their panel is built.
        for (const TShortcut& s : StartPanels().first().Icons) {
            const QString caption = IconTileCaption(s);
            tiles->Images.insert(TileKey(caption, index, kIconTileSize), TilePicture(caption, index, kIconTileSize));
            ++index;
        }
        // Must stay the last action of the job: after it the window may read and empty the hash,
        // so the job may not write any more.
        tiles->Drawn.release();
    });
}

void TMainForm::ForgetStartPictures() {
    // Empties the slot and then waits for the job, so on return no picture is still being drawn
    // for it. With an empty slot it returns at once.
    if (const std::shared_ptr<TStartTiles> tiles = std::exchange(PreparedTiles(), nullptr)) tiles->Drawn.acquire();
}

// Takes a prepared picture out of the set or, if there is none, draws it on the spot; both ways
// give the same picture. Because the picture is removed, a second request for the same key draws
// it anew. Once the constructor has dropped the set, the drawing happens here each time.
QPixmap TMainForm::Tile(const QString& caption, int index, int size) {
    if (m_startTiles) {
        QImage drawn = m_startTiles->Images.take(TileKey(caption, index, size));
        if (!drawn.isNull()) return QPixmap::fromImage(std::move(drawn));
    }
    return QPixmap::fromImage(TilePicture(caption, index, size));
}

TMainForm::TMainForm(const TLaunchTable& launch, QWidget* parent) : TForm(parent), m_launch(launch) {
    // Moves the set out of the shared slot, so a second window cannot take the same pictures and a
    // later PrepareStartPictures can start afresh.
    m_startTiles = std::exchange(PreparedTiles(), nullptr);
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("dozarizi"));
    setKeyPreview(true);
    SetBackground(this, QXFun::ColorFromRef(kMainColor));

    MainMenu = new QMenuBar(this);
    MainMenu->setObjectName(QStringLiteral("MainMenu"));
    QXStatusBar = new QStatusBar(this);
    QXStatusBar->setObjectName(QStringLiteral("QXStatusBar"));
    QXStatusBar->setSizeGripEnabled(false);

    Panel1 = NewPanel(this, "Panel1");
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setLineWidth(1);
    SetBackground(Panel1, QXFun::ColorFromRef(kMainColor));

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->setMenuBar(MainMenu);
    outer->addWidget(Panel1, 1);
    outer->addWidget(QXStatusBar);

    // The menu has to come first. Building a start panel calls ApplyKindCaptions, which uses the
    // actions of both menu and tool bar without testing for null, so BuildPanels must come after
    // the other two.
    BuildMenu();
    // The wait is placed after the menu, which needs no pictures, so that the job can go on
    // drawing meanwhile. From here on the set belongs to this thread alone.
    if (m_startTiles) m_startTiles->Drawn.acquire();
    BuildToolBar();
    BuildPanels();
    // Frees the set once the tool bar and the first panel are built. Panels built later find no
    // set and draw their own tiles.
    m_startTiles.reset();

    QXMain = new TQXMain(this);
    QXMain->DataBaseName = QString::fromLatin1(kDatabaseName);
    QXMain->MainMenu = MainMenu;
    // Counted from 0, position 5 in the menu bar is N3, the window list that BuildMenu adds behind
    // the five groups. A group added to or taken from MenuGroups moves it.
    QXMain->MainMenuIndex = 5;
    QXMain->HideToolBar = false;
    QXMain->IsHidePanel = false;
    QXMain->ImageFile = QString::fromLatin1(kRegBackgroundPicture);

    QXPackTable = new TQXPackTable(this);
    QXThread = new TQXThread(this);
    QXThread->setObjectName(QStringLiteral("QXThread"));
    QXThread->setCaption(QStringLiteral("正在备份数据....."));

    // Needs the finished menu and tool bar, since it looks up the actions of both by name and uses
    // them directly.
    DisableUnbuiltEntries();
}

TMainForm::~TMainForm() { DoDestroy(); }

void TMainForm::BuildMenu() {
    // Keeps the menu bar inside the window on platforms that would otherwise move it into a bar of
    // the desktop.
    MainMenu->setNativeMenuBar(false);
    // The menu keeps the desktop's colours, not the window's blue.
    MainMenu->setPalette(QApplication::palette());
    MainMenu->setAutoFillBackground(true);
    for (const TMenuGroup& group : MenuGroups()) {
        QMenu* menu = MainMenu->addMenu(QString::fromUtf8(group.Caption));
        menu->setObjectName(QString::fromLatin1(group.Name));
        menu->menuAction()->setObjectName(QString::fromLatin1(group.Name));
        for (int i = 0; i < group.Items.size(); ++i) {
            const TMenuItem& item = group.Items[i];
            // Separators go between entries, so the first entry of a group has none. The two
            // separators remembered below are used without a null test, which holds because
            // neither N62 nor N10 is first in its group.
            QAction* separator = i > 0 ? menu->addSeparator() : nullptr;
            QAction* a = menu->addAction(item.Caption ? QString::fromUtf8(item.Caption) : QString());
            const QString name = QString::fromLatin1(item.Name);
            a->setObjectName(name);
            SetTag(a, item.Tag);
            m_actions.insert(name, a);
            if (name == QLatin1String("N62")) m_birthdaySeparator = separator;
            if (name == QLatin1String("N10")) m_imeSeparator = separator;
        }
    }
    // The window list; the child-window manager names and fills it.
    QMenu* windows = MainMenu->addMenu(QStringLiteral(" "));
    windows->setObjectName(QStringLiteral("N3"));
    windows->menuAction()->setObjectName(QStringLiteral("N3"));
    // Hidden until there is something to list; the menu exists from the start so that its position
    // in the bar stays fixed.
    windows->menuAction()->setVisible(false);

    // The birthday entry appears later, through BirthdayStep or a TQXBirthdayEntryMessage. Its
    // separator is hidden along with it, as N10's is, or the menu would show an empty divided
    // space.
    Action(QStringLiteral("N62"))->setVisible(false);
    m_birthdaySeparator->setVisible(false);
    Action(QStringLiteral("N10"))->setVisible(false);
    m_imeSeparator->setVisible(false);
    Action(QStringLiteral("EXITMENU"))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    Action(QStringLiteral("F11"))->setShortcut(QKeySequence(Qt::Key_F1));
    for (QAction* a : m_actions) addAction(a);  // the shortcuts work with the menu closed

    // Each entry of the launch table must have an action in the menu table, because the result of
    // Action goes straight into connect. The item name is captured by value and looked up again on
    // every launch.
    for (const TLaunchEntry& e : MainLaunchEntries()) {
        const QString item = QString::fromLatin1(e.Item);
        connect(Action(item), &QAction::triggered, this, [this, item] { RunGuarded(this, [&] { LaunchEntry(item); }); });
    }
    // Menu items with their own handler rather than a launch entry. An item listed both here and
    // in MainLaunchEntries would run twice for one click.
    const QList<QPair<const char*, void (TMainForm::*)()>> handlers = {
        {"N5", &TMainForm::N5Click},   {"N22", &TMainForm::N22Click},           {"N7", &TMainForm::N7Click},
        {"N56", &TMainForm::N56Click}, {"N28", &TMainForm::N28Click},           {"N10", &TMainForm::N10Click},
        {"N11", &TMainForm::N11Click}, {"F11", &TMainForm::F11Click},           {"N2", &TMainForm::N2Click},
        {"N6", &TMainForm::N6Click},   {"EXITMENU", &TMainForm::EXITMENUClick},
    };
    for (const auto& [name, handler] : handlers) {
        // A structured binding cannot be captured by a lambda before C++20, so the member pointer
        // is copied into a plain variable first.
        auto h = handler;
        connect(Action(QString::fromLatin1(name)), &QAction::triggered, this, [this, h] { RunGuarded(this, [&] { (this->*h)(); }); });
    }
}

void TMainForm::BuildToolBar() {
    CoolBar1 = NewPanel(Panel1, "CoolBar1");
    CoolBar1->setFixedHeight(40);
    ToolBar1 = new QToolBar(CoolBar1);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setIconSize(QSize(28, 28));
    ToolBar1->setMovable(false);
    ToolBar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    auto* bar = new QHBoxLayout(CoolBar1);
    bar->setContentsMargins(2, 1, 2, 1);
    bar->addWidget(ToolBar1);
    bar->addStretch();
    int index = 0;
    for (const TToolButton& b : kToolButtons) {
        const QString item = QString::fromLatin1(b.Item);
        const QString hint = b.Hint ? QString::fromUtf8(b.Hint) : QString();
        // The index advances with every button, in step with the numbering in
        // PrepareStartPictures. A button without a hint starts with empty text, which
        // ApplyKindCaptions fills later.
        QAction* a = ToolBar1->addAction(QIcon(Tile(ToolTileCaption(b), index++, kToolTileSize)), hint);
        const QString name = QString::fromLatin1(b.Name);
        a->setObjectName(name);
        a->setToolTip(hint);
        SetTag(a, b.Tag);
        // Tool buttons share the map with the menu items. That lets Action find either kind by
        // name, for example when an entry without a window is disabled together with its button.
        m_actions.insert(name, a);
        if (QWidget* w = ToolBar1->widgetForAction(a)) {
            w->setObjectName(name);
            w->setFixedSize(62, 37);
        }
        // A tool button clicks its menu item, which does nothing while the
        // item is disabled.
        connect(a, &QAction::triggered, this, [this, item] {
            QAction* menuItem = Action(item);
            if (menuItem && menuItem->isEnabled()) menuItem->trigger();
        });
    }
    Bevel5 = NewPanel(Panel1, "Bevel5");
    Bevel5->setFrameStyle(QFrame::HLine | QFrame::Sunken);
}

void TMainForm::BuildPanels() {
    // Panel1 receives its layout only here, after BuildToolBar has made CoolBar1 and Bevel5, which
    // become its top two rows. The area below takes all remaining height.
    auto* layout = new QVBoxLayout(Panel1);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addWidget(CoolBar1);
    layout->addWidget(Bevel5);
    auto* area = new QWidget(Panel1);
    auto* stack = new QGridLayout(area);
    stack->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(area, 1);

    // The picture lies under the start panels and shows around them.
    Image1 = new QLabel(area);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setScaledContents(true);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setVisible(false);
    Panel2 = NewPanel(area, "Panel2");
    // Both widgets sit in the same grid cell and so overlap at full size. Panel2 was created after
    // the picture and therefore lies over it.
    stack->addWidget(Image1, 0, 0);
    stack->addWidget(Panel2, 0, 0);

    auto* row = new QHBoxLayout(Panel2);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    Panel4 = NewPanel(Panel2, "Panel4");
    Panel4->setFixedWidth(169);
    PanelMain = NewPanel(Panel2, "PanelMain");
    row->addWidget(Panel4);
    row->addWidget(PanelMain, 1);
    Panel5 = NewPanel(Panel4, "Panel5");
    auto* side = new QVBoxLayout(Panel4);
    side->setContentsMargins(0, 0, 0, 0);
    side->addWidget(Panel5);
    Panel3 = NewPanel(Panel5, "Panel3");
    Panel3->setGeometry(0, 0, 169, 313);

    // Addresses of the three members, so that one loop can create the buttons and still store each
    // in its own field. The lists here must keep the order of StartPanels, since the button's
    // position decides which panel it opens.
    TQXButton** buttons[] = {&QXButton1, &QXButton2, &QXButton3};
    const char* captions[] = {"客户服务管理", "数据统计查询", "基本数据录入编辑"};
    const int tops[] = {28, 100, 173};
    for (int i = 0; i < 3; ++i) {
        auto* b = new TQXButton(Panel3);
        b->setObjectName(QStringLiteral("QXButton%1").arg(i + 1));
        b->setText(QString::fromUtf8(captions[i]));
        b->setColor(QXFun::ColorFromRef(kMainColor));
        QFont f = b->font();
        f.setBold(true);
        f.setPointSize(11);
        b->setFont(f);
        b->setGeometry(14, tops[i], 141, 49);
        *buttons[i] = b;
        // The panel number counts from 1 and is copied into the handler, as the loop variable is
        // gone by the time of a click.
        const int n = i + 1;
        connect(b, &QAbstractButton::clicked, this, [this, n] { SelectStartPanel(n); });
    }

    PanelShow = NewPanel(PanelMain, "PanelShow");
    SetBackground(PanelShow, Qt::white);
    // The first panel is the one the window opens with; the other two are
    // built when first chosen or looked up.
    PanelServer = PanelReport = PanelBase = nullptr;
    // Runs last because building a panel also calls LayoutPanels, which measures Panel3, Panel5,
    // PanelMain and PanelShow and needs all of them in place.
    StartPanel(1);
}

// Returns panel n, building it at the first request and giving back the same frame afterwards. The
// number must be 1 to 3, as it indexes the arrays directly; SelectStartPanel tests it and Shortcut
// stays within the range by its loop.
QFrame* TMainForm::StartPanel(int n) {
    QFrame** built[] = {&PanelServer, &PanelReport, &PanelBase};
    QFrame*& slot = *built[n - 1];
    if (slot) return slot;
    const TStartPanel& def = StartPanels()[n - 1];
    QFrame* panel = NewPanel(PanelShow, def.Name);
    SetBackground(panel, Qt::white);
    panel->setFixedSize(kStartPanelSize);
    // Stored in the member before the contents are made, since LayoutPanels further down finds the
    // panel through that member in order to centre it.
    slot = panel;
    auto* title = new QLabel(QString::fromUtf8(def.Title), panel);
    QFont tf = title->font();
    tf.setBold(true);
    tf.setPointSize(16);
    title->setFont(tf);
    SetTextColour(title, QColor(0x00, 0x50, 0xa0));
    title->setGeometry(30, 16, 580, 36);
    // The tiles keep the colour sequence they had when all three panels
    // were drawn in one go.
    int tileIndex = 0;
    // Adds up the icons of the panels before this one. The second panel starts at 8 and the third
    // at 8 + 7 = 15, whose colour is 15 % 6 = 3, in whatever order the user opens them.
    for (int p = 0; p < n - 1; ++p) tileIndex += StartPanels()[p].Icons.size();
    for (int i = 0; i < def.Icons.size(); ++i) {
        const TShortcut& s = def.Icons[i];
        const QString item = QString::fromLatin1(s.Item);
        QString caption = s.Caption ? QString::fromUtf8(s.Caption) : QString();
        // Four icons to a row, by remainder and integer quotient. The sixth icon, i = 5, stands in
        // column 1 of row 1: x = 40 + 145 = 185 and y = 80 + 130 = 210.
        const int x = 40 + (i % 4) * 145, y = 80 + (i / 4) * 130;
        auto* icon = new QLabel(panel);
        icon->setObjectName(QString::fromLatin1(s.Name));
        icon->setPixmap(Tile(IconTileCaption(s), tileIndex++, kIconTileSize));
        icon->setGeometry(x + 32, y, kIconTileSize, kIconTileSize);
        icon->setToolTip(QStringLiteral("用鼠标左键双击图标"));
        AddShortcut(icon, item);
        auto* label = new QLabel(caption, panel);
        // A caption label has its own name where its text comes from the run context; through the
        // map ApplyKindCaptions can then set it. It does not go through AddShortcut, so a double
        // click on the caption itself launches nothing.
        if (s.CaptionLabel) {
            label->setObjectName(QString::fromLatin1(s.CaptionLabel));
            m_shortcuts.insert(label->objectName(), label);
        }
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        label->setWordWrap(true);
        label->setGeometry(x, y + 60, 120, 40);
    }
    if (!def.Texts.isEmpty()) {
        auto* strip = new QFrame(panel);
        strip->setGeometry(20, 350, 600, 2);
        strip->setFrameStyle(QFrame::HLine | QFrame::Plain);
    }
    for (int i = 0; i < def.Texts.size(); ++i) {
        const TShortcut& s = def.Texts[i];
        auto* text = new QLabel(QString::fromUtf8(s.Caption), panel);
        text->setObjectName(QString::fromLatin1(s.Name));
        // Blue and underlined like a link; grey while its window is unbuilt.
        SetTextColour(text, QColor(0x00, 0x00, 0xff), QColor(0x80, 0x80, 0x80));
        QFont f = text->font();
        f.setUnderline(true);
        text->setFont(f);
        text->setToolTip(QStringLiteral("用鼠标左键双击文字"));
        // Three texts to a row. The fifth, i = 4, lands at x = 24 + 200 = 224 and y = 362 + 24 =
        // 386.
        text->setGeometry(24 + (i % 3) * 200, 362 + (i / 3) * 24, 190, 22);
        text->setCursor(Qt::PointingHandCursor);
        AddShortcut(text, QString::fromLatin1(s.Item));
    }
    // Fills the labels created above with no text. It must follow the loop that enters them in
    // m_shortcuts.
    ApplyKindCaptions();
    // Under the panel in view until it is chosen.
    panel->lower();
    LayoutPanels();
    // Qt does not show a child added to a parent that is already visible, so a panel built late
    // needs its own call. A panel built in the constructor appears together with the window.
    if (isVisible()) panel->show();
    return panel;
}

void TMainForm::AddShortcut(QLabel* shortcut, const QString& item) {
    // This property is what eventFilter recognises a shortcut by, and its value is the menu item
    // to trigger. Both it and the filter are needed for the double click to work.
    shortcut->setProperty("MenuItem", item);
    shortcut->installEventFilter(this);
    // Covers the labels only. The menu action and tool button of an entry with no window are
    // turned off by DisableUnbuiltEntries, which cannot reach panels that are built later.
    if (!EntryRegistered(item)) shortcut->setEnabled(false);
    m_shortcuts.insert(shortcut->objectName(), shortcut);
}

// Tells whether an item can open a window. Items without a launch entry, such as N5 or N7, count
// as registered because their handlers are part of this class and do not depend on the launch
// table.
bool TMainForm::EntryRegistered(const QString& item) const {
    const TLaunchEntry* e = EntryOf(item);
    return !e || m_launch.Has(QString::fromLatin1(e->FormName));
}

// The start-panel shortcuts of unbuilt entries are disabled as their
// panels are built.
void TMainForm::DisableUnbuiltEntries() {
    for (const TLaunchEntry& e : MainLaunchEntries()) {
        if (m_launch.Has(QString::fromLatin1(e.FormName))) continue;
        const QString item = QString::fromLatin1(e.Item);
        // Without its tag the menu lock of the module windows never turns
        // the entry on again.
        QAction* a = Action(item);
        a->setEnabled(false);
        SetTag(a, 0);
        // Walks through the whole button table, so more than one button may lead to the same entry
        // and each is turned off with it.
        for (const TToolButton& b : kToolButtons)
            if (item == QLatin1String(b.Item)) {
                QAction* button = Action(QString::fromLatin1(b.Name));
                button->setEnabled(false);
                SetTag(button, 0);
            }
    }
}

// Gives null for an unknown name. Callers that pass a name fixed in the tables use the result
// directly; those that receive a name from elsewhere test it first.
QAction* TMainForm::Action(const QString& name) const { return m_actions.value(name); }

// Finds a shortcut or caption label by name and builds its panel if needed. "Label12" is the
// caption of an icon on the second panel, so asking for it before that panel was opened builds the
// panel first. A name that is in no table gives null and builds nothing.
QLabel* TMainForm::Shortcut(const QString& name) {
    if (QLabel* s = m_shortcuts.value(name)) return s;
    for (int n = 1; n <= 3; ++n) {
        const TStartPanel& def = StartPanels()[n - 1];
        for (const QList<TShortcut>* list : {&def.Icons, &def.Texts})
            for (const TShortcut& s : *list)
                if (name == QLatin1String(s.Name) || (s.CaptionLabel && name == QLatin1String(s.CaptionLabel))) {
                    StartPanel(n);
                    return m_shortcuts.value(name);
                }
    }
    return nullptr;
}

// ---- creation ----------------------------------------------------------------------

void TMainForm::FormCreate() {
    // Maximised: the client size is read once the window is shown.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        // The available area leaves out task bars and docks, so the window does not start beneath
        // them.
        const QRect area = screen->availableGeometry();
        resize(area.size());
    }
    // Read after the resize, so that the context holds the new size and not the one a fresh widget
    // has.
    RunContext.MainClientWidth = width();
    RunContext.MainClientHeight = height();
    RunContext.TempFolder = QXFun::GetTempDir();
    SetWindowDateFormat();

    // Without a screen the window's own width serves as the measure.
    const int screenWidth = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->size().width() : width();
    auto* status = new QLabel(RunContext.StatusText, QXStatusBar);
    status->setObjectName(QStringLiteral("StatusPanel0"));
    status->setAlignment(Qt::AlignCenter);
    // Three fifths of the screen width, 1152 for a width of 1920. The stretch factors 3 and 2
    // below keep the same proportion as the window changes size.
    status->setMinimumWidth(qRound(screenWidth / 5.0 * 3));
    auto* date = new QLabel(Now().date().toString(QStringLiteral("yyyy'年'MM'月'dd'日'")), QXStatusBar);
    date->setObjectName(QStringLiteral("StatusPanel1"));
    date->setAlignment(Qt::AlignCenter);
    QXStatusBar->addWidget(status, 3);
    QXStatusBar->addWidget(date, 2);

    // Before the database is touched: a second copy ends here.
    m_started = QXMain->Start();
}

void TMainForm::LoadRunContext() {
    // Without a data module the database steps are skipped, and the title and captions show what
    // the run context already holds.
    if (DM) {
        RunContext.DatabaseFolder = QXFun::GetAliasPath(QString::fromLatin1(kAliasName));
        RunContext.DataRoot = DataRootOf(RunContext.DatabaseFolder);
        QXPackTable->setDataBase(DM->MainDatabase());
        // Must run before the title is set and ApplyKindCaptions is called, as both read the
        // company and captions that it loads into RunContext.
        MainFormRules::LoadCaptions(*DM->MainDatabase());
    }
    setWindowTitle(RunContext.Company + QStringLiteral("dozarizi"));
    ApplyKindCaptions();

    const QString picture = QXMain->GetBackgroundImage();
    if (!picture.isEmpty()) ShowBackgroundPicture(picture);
    // A colour stored earlier by N11Click replaces the default from the constructor. With none
    // stored the optional is empty and the default stays.
    if (const std::optional<QColor> colour = ReadPanelColor()) SetBackground(Panel1, *colour);
}

// Returns false for a file that Qt cannot load as an image, and then leaves the present picture
// and its visibility as they were. N6Click relies on this to stop before it shows the window
// again.
bool TMainForm::ShowBackgroundPicture(const QString& path) {
    const QPixmap image(path);
    if (image.isNull()) return false;
    Image1->setPixmap(image);
    Image1->setVisible(true);
    return true;
}

// Copies the four kind captions from RunContext to the menu, the tool buttons and the panel
// labels. The first kind belongs to N23 and N55, the second to N14 and N16. It only displays what
// RunContext holds, so whoever changes a title must update the captions there before calling it.
void TMainForm::ApplyKindCaptions() {
    Action(QStringLiteral("N23"))->setText(RunContext.FirstKindManageCaption);
    Action(QStringLiteral("ToolButton5"))->setToolTip(RunContext.FirstKindManageCaption);
    Action(QStringLiteral("ToolButton5"))->setText(RunContext.FirstKindManageCaption);
    Action(QStringLiteral("N55"))->setText(RunContext.FirstKindReportCaption);
    Action(QStringLiteral("N14"))->setText(RunContext.SecondKindManageCaption);
    Action(QStringLiteral("ToolButton1"))->setToolTip(RunContext.SecondKindManageCaption);
    Action(QStringLiteral("ToolButton1"))->setText(RunContext.SecondKindManageCaption);
    Action(QStringLiteral("N16"))->setText(RunContext.SecondKindReportCaption);
    // Only the panels built so far; a later one takes the captions as it is
    // built.
    const QPair<const char*, QString> labels[] = {{"Label18", RunContext.FirstKindManageCaption},
                                                  {"Label12", RunContext.FirstKindReportCaption},
                                                  {"Label2", RunContext.SecondKindManageCaption},
                                                  {"Label27", RunContext.SecondKindReportCaption}};
    for (const auto& [name, caption] : labels)
        if (QLabel* label = m_shortcuts.value(QString::fromLatin1(name))) label->setText(caption);
}

// F11Click builds the name of the help page from this number, so with the main window active last
// the help opens at "2.html".
void TMainForm::FormActivate() { RunContext.HelpContext = 2; }

void TMainForm::FormClose(TCloseAction& action) {
    Q_UNUSED(action);
    // The data module may be absent if the start ended early. The close action is left as it was
    // passed in, so this handler does not hold the window open.
    if (DM) DM->MainDatabase()->Close();
}

void TMainForm::resizeEvent(QResizeEvent* event) {
    TForm::resizeEvent(event);
    // The panels inside PanelMain and Panel5 are placed by coordinates and not by a layout, so
    // each change of size has to move them again.
    LayoutPanels();
}

// ---- start panels --------------------------------------------------------------------

void TMainForm::LayoutPanels() {
    // Leaves a fifth of the spare height above the buttons: with Panel5 at 613 and Panel3 at 313
    // the top is 300 / 5 = 60.
    Panel3->move(0, qRound((Panel5->height() - Panel3->height()) / 5.0));
    // Leaves a margin of 20 at the top, right and bottom, and none on the left. The size must be
    // set before the loop, which centres the start panels within it.
    PanelShow->setGeometry(0, 20, PanelMain->width() - 20, PanelMain->height() - 40);
    // Panels not built yet are null and are skipped; StartPanel calls this method again once one
    // exists. In a PanelShow 1000 wide, a panel 640 wide is moved to 180. A narrower PanelShow
    // gives a negative position and cuts the panel on both sides equally.
    for (QFrame* panel : {PanelServer, PanelReport, PanelBase})
        if (panel)
            panel->move(qRound((PanelShow->width() - panel->width()) / 2.0),
                        qRound((PanelShow->height() - panel->height()) / 2.0));
}

void TMainForm::SelectStartPanel(int n) {
    // Any other number is ignored and leaves the present choice in view.
    if (n < 1 || n > 3) return;
    TQXButton* buttons[] = {QXButton1, QXButton2, QXButton3};
    QFrame* panels[] = {PanelServer, PanelReport, PanelBase};
    // The array above was filled before the panel may have been built, so its entry has to be
    // replaced by the returned pointer. The other two entries can still be null and are not used.
    panels[n - 1] = StartPanel(n);
    for (int i = 0; i < 3; ++i) {
        const bool chosen = i == n - 1;
        buttons[i]->setBevelStyle(chosen ? bbLowered : bbRaised);
        QPalette pal = buttons[i]->palette();
        pal.setColor(QPalette::ButtonText, chosen ? Qt::yellow : Qt::white);
        buttons[i]->setPalette(pal);
    }
    // The panels are stacked rather than hidden. All have the same size, position and opaque white
    // ground, so the raised one covers the others completely.
    panels[n - 1]->raise();
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    // Only widgets that carry the property are handled here; other watched objects and other
    // events go on to the base class. Returning true ends the handling of the double click.
    if (event->type() == QEvent::MouseButtonDblClick && watched->property("MenuItem").isValid()) {
        const QString item = watched->property("MenuItem").toString();
        RunGuarded(this, [&] { ShortcutDblClick(item); });
        return true;
    }
    return TForm::eventFilter(watched, event);
}

void TMainForm::ShortcutDblClick(const QString& item) {
    // Working through the menu action gives a shortcut the same checks and the same guarded
    // handler as a menu click.
    QAction* a = Action(item);
    if (!a) return;
    if (a->isEnabled()) a->trigger();
    // A disabled entry is either locked by an open module window or has no
    // window built; only the first is the user's to undo.
    else if (EntryRegistered(item) && AnyModuleWindowOpen()) QXFun::ShowPrompt(QStringLiteral("请先关闭打开的其它窗口"));
}

// ---- launch ------------------------------------------------------------------------------

bool TMainForm::IsBlocked() {
    // N7Click sets this flag when it opens the window for deleting old data. A true result means
    // the user has been told already, so the caller just returns.
    if (!QXMain->MaintenanceOpen) return false;
    QXFun::ShowPromptFor(nullptr, QStringLiteral("当数据备份与恢复窗口打开时,不能打开其它的窗口"));
    return true;
}

// A true result tells the caller that the window was open and has been brought forward, so nothing
// is to be created.
bool TMainForm::ActivateOpenWindow(const QString& formName) {
    if (!QXMain->FindAndActivate(formName)) return false;
    // Only a direct child counts, so that a TQXChild inside some nested widget is not taken for
    // the window's own. A plain window has none, and activating it is then enough.
    if (QWidget* open = FindModuleWindow(formName))
        if (auto* child = open->findChild<TQXChild*>(QString(), Qt::FindDirectChildrenOnly))
            child->ShowChild(RunContext.ChildShowMode);
    return true;
}

// Asks the child-window manager, so it depends on ShowModuleWindow registering each window and on
// the close notice removing it again.
bool TMainForm::AnyModuleWindowOpen() const { return !QXMain->Children().isEmpty(); }

// Gives the program name used for the rights test and for the refusal text. For the four kind
// entries it is put together afresh from the current title and also written back to RunContext, so
// despite being const the method changes shared state. The result may be empty for a fixed entry
// without a program.
QString TMainForm::ProgramCaption(const TLaunchEntry& entry) const {
    switch (entry.Kind) {
    case TKindCaption::FirstManage:
        return RunContext.FirstKindManageCaption = ManageCaption(RunContext.FirstKindTitle);
    case TKindCaption::SecondManage:
        return RunContext.SecondKindManageCaption = ManageCaption(RunContext.SecondKindTitle);
    case TKindCaption::FirstReport:
        return RunContext.FirstKindReportCaption = ReportCaption(RunContext.FirstKindTitle);
    case TKindCaption::SecondReport:
        return RunContext.SecondKindReportCaption = ReportCaption(RunContext.SecondKindTitle);
    case TKindCaption::Fixed:
        break;
    }
    return entry.Program ? QString::fromUtf8(entry.Program) : QString();
}

// The order of the tests decides what the user sees: a disabled action is ignored silently, an
// open maintenance window is reported, and an open window is brought forward without a new rights
// test. Only a launch that would create a window reaches the rights.
void TMainForm::LaunchEntry(const QString& item) {
    const TLaunchEntry* entry = EntryOf(item);
    QAction* a = Action(item);
    if (!entry || !a || !a->isEnabled()) return;
    const QString formName = QString::fromLatin1(entry->FormName);
    if (IsBlocked()) return;
    if (ActivateOpenWindow(formName)) return;
    const QString program = ProgramCaption(*entry);
    switch (entry->Rights) {
    case TRightsTest::Browse:
        if (!QXMain->HasBrowseRight(QString::fromUtf8(entry->Group), program, RunContext.UserId)) {
            QXFun::ShowPromptFor(nullptr, NoRightText(program));
            return;
        }
        break;
    case TRightsTest::Administrator:
        if (!RunContext.IsAdministrator) {
            QXFun::ShowPromptFor(nullptr, NoRightText(program));
            return;
        }
        break;
    case TRightsTest::None:
        break;
    }
    QWidget* window = m_launch.Create(formName, this);
    // The launch table may give no window; then nothing is shown or registered.
    if (!window) return;
    ShowModuleWindow(window, formName, entry->MenuAndToolBar, entry->RegisterChildForm, item);
}

void TMainForm::ShowModuleWindow(QWidget* window, const QString& formName, bool withMenu, bool registerChildForm,
                                 const QString& item) {
    // Only forms derived from TQXBaseForm have these references. They are set before the window is
    // shown, so that the form already has them when its show handling runs.
    if (auto* base = qobject_cast<TQXBaseForm*>(window); base && withMenu) {
        base->MainMenuRef = MainMenu;
        base->MainToolBar = ToolBar1;
    }
    auto* child = window->findChild<TQXChild*>(QString(), Qt::FindDirectChildrenOnly);
    WId key = 0;
    if (child) {
        // Set before ShowChild, which is the call that shows the window and returns its handle.
        child->NotTopShow = true;
        key = child->ShowChild(RunContext.ChildShowMode);
    } else {
        // A plain window is placed by its size before showing, and moved only after show. The key
        // is the native handle, which WatchPlainWindow sends back when the window is destroyed;
        // registration below must use the same value for the two to match.
        const TChildPlacement at = ChildPlacement(height(), width(), window->height(), window->width());
        window->show();
        window->move(at.Left, at.Top);
        key = window->winId();
        WatchPlainWindow(window, key);
    }
    QAction* a = Action(item);
    const QString caption = a ? a->text() : formName;
    // The entry in the window list simply triggers the menu item again. LaunchEntry then finds the
    // window open and activates it. The action is looked up at click time and tested for null.
    auto click = [this, item] {
        if (QAction* menuItem = Action(item)) menuItem->trigger();
    };
    // The first form needs the TQXChild component, so a plain window is registered by name and
    // handle even if its entry asks for the other.
    if (registerChildForm && child) QXMain->RegisterChildForm(child, formName, click, caption, key);
    else QXMain->RegisterChild(formName, key, click, caption);
}

// ---- maintenance entries --------------------------------------------------------------

void TMainForm::N5Click() {
    // This text is the name the right is looked up under, and RunShowSteps uses the same for the
    // start-up backup. It has to match in both places, or the two would depend on different
    // rights.
    const QString program = QStringLiteral("数据备份管理");
    if (!QXMain->HasBrowseRight(QString::fromUtf8(kGroupSystem), program, RunContext.UserId)) {
        QXFun::ShowPromptFor(nullptr, NoRightText(program));
        return;
    }
    BackupDatabase();
}

void TMainForm::BackupDatabase() {
    // The folder is copied only with the module windows closed. The start-up backup calls
    // BackupDatabaseFolder directly instead of coming through here.
    if (AnyModuleWindowOpen()) {
        QXFun::ShowPrompt(QStringLiteral("请先关闭其它的窗口"));
        return;
    }
    BackupDatabaseFolder(TBackupKind::Menu, *DM->MainDatabase(), *QXThread, *QXPackTable);
}

void TMainForm::RestoreDatabase() {
    // Repeats the test made in N22Click, so that a call from elsewhere is held to the same
    // condition.
    if (AnyModuleWindowOpen()) {
        QXFun::ShowPrompt(QStringLiteral("请先关闭其它的窗口"));
        return;
    }
    ::RestoreDatabase(this, *DM->MainDatabase(), *QXThread);
}

void TMainForm::N22Click() {
    // The prompt does not end the method: a user who is no administrator may see the request to
    // close windows as well, and the test at the end keeps him from restoring.
    if (!RunContext.IsAdministrator) QXFun::ShowPrompt(QStringLiteral("只有系统管理员才能有恢复数据库的权限"));
    if (AnyModuleWindowOpen()) {
        QXFun::ShowPromptFor(nullptr, QStringLiteral("请先关闭其它的窗口"));
        return;
    }
    if (RunContext.IsAdministrator) RestoreDatabase();
}

void TMainForm::N28Click() {
    if (!RunContext.IsAdministrator) QXFun::ShowPrompt(QStringLiteral("只有系统管理员才能有设置修改编号方式的权限"));
    if (AnyModuleWindowOpen()) {
        QXFun::ShowPromptFor(nullptr, QStringLiteral("请先关闭其它的窗口"));
        return;
    }
    if (!RunContext.IsAdministrator) return;
    TSetAutoIDForm numbering(this);
    numbering.exec();
    // The dialog may have changed the stored setting, so the running value is read again. The
    // setting is named for ascending order and the context for descending, hence the negation.
    RunContext.DateDescending = !IsSettingOn(QString::fromUtf8(kDateAscendingKey));
}

void TMainForm::N7Click() {
    const QString formName = QStringLiteral("DeleteDataForm");
    // The deletion window is a module window itself. While it is open the flag is set, so this
    // test is passed over and ActivateOpenWindow can bring it forward instead of asking the user
    // to close it.
    if (!QXMain->MaintenanceOpen && AnyModuleWindowOpen()) {
        QXFun::ShowPromptFor(nullptr, QStringLiteral("请先关闭其它的窗口"));
        return;
    }
    if (ActivateOpenWindow(formName)) return;
    const QString program = QStringLiteral("过时数据删除");
    if (!QXMain->HasBrowseRight(QString::fromUtf8(kGroupSystem), program, RunContext.UserId)) {
        QXFun::ShowPromptFor(nullptr, NoRightText(program));
        return;
    }
    // Set before the window is made, so that any launch from here on is stopped by IsBlocked.
    QXMain->MaintenanceOpen = true;
    auto* form = TForm::Create<TDeleteDataForm>(this);
    ShowModuleWindow(form, formName, false, false, QStringLiteral("N7"));
}

void TMainForm::N56Click() {
    // Passed over while the maintenance flag is set, as in N7Click. The repair form itself is
    // modal and local, so it is neither registered in the window list nor does it set the flag.
    if (!QXMain->MaintenanceOpen && AnyModuleWindowOpen()) {
        QXFun::ShowPromptFor(nullptr, QStringLiteral("请先关闭其它的窗口"));
        return;
    }
    if (!RunContext.IsAdministrator) {
        QXFun::ShowPromptFor(nullptr, NoRightText(QStringLiteral("数据修复")));
        return;
    }
    TDataRebuildForm repair(this);
    repair.exec();
}

void TMainForm::N10Click() { ChooseImeName(this); }

void TMainForm::N6Click() {
    // The form has both a parent and a unique pointer. Deleting it takes it out of the parent's
    // children, so it is destroyed only once.
    std::unique_ptr<TSelectReportForm> choice(TForm::Create<TSelectReportForm>(this));
    choice->setWindowTitle(QStringLiteral("操作选择窗口"));
    choice->RadioButton1->setText(QStringLiteral("设置新的窗口背景图像"));
    choice->RadioButton2->setText(QStringLiteral("清除窗口背景图像"));
    choice->RadioButton1->setChecked(true);
    if (choice->ShowModal() != mrOk) return;
    // Read before the form is released in the next step, which removes the choice window before
    // any other dialog opens.
    const bool setNew = choice->RadioButton1->isChecked();
    choice.reset();
    if (!setNew) {
        QXMain->ClearBackgroundImage();
        Image1->setVisible(false);
        return;
    }
    const QString picture = QXMain->ChooseBackgroundImage();
    // No selection or an unreadable picture ends here and leaves the window as it was.
    if (picture.isEmpty() || !ShowBackgroundPicture(picture)) return;
    // Shown again to repaint; the show runs its first-show steps again. A
    // window manager places a window it maps anew by its own rules: the
    // window goes back where it was.
    const QByteArray placed = saveGeometry();
    hide();
    restoreGeometry(placed);
    show();
}

void TMainForm::N11Click() {
    const QColor current = Panel1->palette().color(QPalette::Window);
    // Empty means cancelled. Qt's dialog reports a cancel by an invalid colour, which is turned
    // into the same empty value that a chooser set by SetColorChooser can return.
    std::optional<QColor> chosen;
    if (ColorChooser()) {
        chosen = ColorChooser()(this, current);
    } else {
        const QColor picked = QColorDialog::getColor(current, this);
        if (picked.isValid()) chosen = picked;
    }
    if (!chosen) return;
    QXFun::ShowPrompt(QStringLiteral("如果有主窗口图像，只有在\"改变主窗口图像\"菜单里清除窗口背景图像，才能看到主窗口颜色"));
    SetBackground(Panel1, *chosen);
    // Stored for the next start, where LoadRunContext reads it back.
    WritePanelColor(*chosen);
}

void TMainForm::F11Click() {
    // The help document, where one is installed beside the program, opens
    // at the topic of the window activated last.
    const QString folder = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("help/Norvel"));
    const QString topic = QDir(folder).filePath(QStringLiteral("%1.html").arg(RunContext.HelpContext));
    const QString index = QDir(folder).filePath(QStringLiteral("index.html"));
    // With a help context of 2 the page is "2.html"; if that file is missing, "index.html" is
    // taken. The user gets the message only if neither exists.
    const QString page = QFileInfo::exists(topic) ? topic : index;
    if (!QFileInfo::exists(page)) {
        QXFun::ShowPrompt(QStringLiteral("没有安装帮助文件"));
        return;
    }
    OpenUrl(QUrl::fromLocalFile(page));
}

void TMainForm::N2Click() {
    // Created at the first use and then kept; the main window owns it, so it is not deleted after
    // the dialog ends.
    if (!AboutForm) AboutForm = new TAboutForm(this);
    AboutForm->exec();
}

void TMainForm::EXITMENUClick() { close(); }

// ---- first show ------------------------------------------------------------------------------

void TMainForm::FormShow() {
    // The first frame already shows the caption and the first start panel;
    // the other steps wait for the window's first paint: their questions
    // then come over a drawn window, and their counts never hold up the
    // start.
    ShowCaptionAndPanel();
    // Acted on by event() at the next paint. N6Click shows the window again and so sets it once
    // more, which brings the questions back as well.
    m_showStepsPending = true;
}

void TMainForm::ShowCaptionAndPanel() {
    // Called from FormShow and again from RunShowSteps. Each call returns to the first start
    // panel, whichever one was chosen before.
    setWindowTitle(RunContext.Company + QStringLiteral("dozarizi"));
    LayoutPanels();
    SelectStartPanel(1);
}

bool TMainForm::event(QEvent* e) {
    // A module window renamed the company (the department window).
    if (e->type() == TQXCaptionMessage::EventType()) {
        // The cast is valid because the event type was compared first; the same holds for the
        // birthday message below.
        setWindowTitle(static_cast<TQXCaptionMessage*>(e)->Caption());
        return true;
    }
    // The client list's settings turned the birthday reminder on or off.
    if (e->type() == TQXBirthdayEntryMessage::EventType()) {
        const bool visible = static_cast<TQXBirthdayEntryMessage*>(e)->Visible();
        // Entry and separator always change together, as they were hidden together in BuildMenu.
        Action(QStringLiteral("N62"))->setVisible(visible);
        m_birthdaySeparator->setVisible(visible);
        return true;
    }
    // A service-record kind was renamed.
    if (e->type() == TQXKindCaptionsMessage::EventType()) {
        ApplyKindCaptions();
        return true;
    }
    // The base class goes first, so the paint is finished before the start-up steps are scheduled.
    const bool handled = TForm::event(e);
    if (e->type() == QEvent::Paint && m_showStepsPending) {
        // Cleared before the timer is set: the prompts cause further paints, and each would
        // otherwise schedule the steps again.
        m_showStepsPending = false;
        // A delay of zero runs the steps from the event loop after this paint event has returned,
        // so no modal question opens inside it. With the window as context object, the call is
        // dropped if the window is destroyed first.
        QTimer::singleShot(0, this, [this] { RunGuarded(this, [this] { RunShowSteps(); }); });
    }
    return handled;
}

void TMainForm::RunShowSteps() {
    ShowCaptionAndPanel();
    // The start-up backup copies the whole database wherever the user
    // says, so it is offered only to those who may back up.
    if (!IsSettingOn(QString::fromUtf8(kNoAutoBackupKey)) &&
        QXMain->HasBrowseRight(QString::fromUtf8(kGroupSystem), QStringLiteral("数据备份管理"), RunContext.UserId) &&
        QXFun::AskYesNo(QStringLiteral("是否备份数据")))
        BackupDatabaseFolder(TBackupKind::StartUp, *DM->MainDatabase(), *QXThread, *QXPackTable);
    // The state is taken before and after the layout reset, and being blocked at either moment
    // ends the steps. IsBlocked shows its own message, so it can appear twice. The layout reset
    // takes place even when blocked.
    const bool blockedBefore = IsBlocked();
    if (DM) MainFormRules::ResetMarkedLayouts(*DM->MainDatabase(), RunContext.UserId);
    setWindowTitle(RunContext.Company + QStringLiteral("dozarizi"));
    const bool blocked = IsBlocked() || blockedBefore;
    if (blocked) return;
    // Set by BirthdayStep only where it brings an already open birthday window forward. Declining
    // the question or having no birthdays leaves it false, and the reminders follow.
    bool endShow = false;
    BirthdayStep(endShow);
    if (endShow) return;
    ReminderStep();
}

void TMainForm::BirthdayStep(bool& endShow) {
    if (!DM || !QXMain->HasBrowseRight(QString::fromUtf8(kGroupService), QStringLiteral("客户资料录入编辑"), RunContext.UserId) ||
        !IsSettingOn(QString::fromUtf8(kBirthdayReminderKey)))
        return;
    db::Database& database = *DM->MainDatabase();
    RunContext.BirthdayField = GetSettingValue(QString::fromUtf8(kBirthdayFieldKey));
    // The field name comes from a stored setting and goes into a query condition, so only the
    // checked name is used for the count and the filter. An empty result ends the step before the
    // menu entry is shown.
    const QString field = CheckedBirthdayField(database, RunContext.BirthdayField);
    if (field.isEmpty()) return;
    // Today's birthdays are the day window of 0 days, so the offer and the
    // window it opens find the clients a search of 0 days finds.
    const QDate date = Now().date();
    // Shown before the count, so that the entry is available on days without birthdays too.
    Action(QStringLiteral("N62"))->setVisible(true);
    m_birthdaySeparator->setVisible(true);
    const int count = CountBirthdays(database, field, date, 0);
    // The offer waits for the birthday window of the clients' module.
    if (count <= 0 || !m_launch.BirthdayStart()) return;
    const QString today = date.toString(QStringLiteral("yyyy'年'MM'月'dd'日'"));
    if (!QXFun::AskYesNo(QStringLiteral("今天日期：") + today + QStringLiteral("\r\n") + QStringLiteral("有 ") +
                         QString::number(count) + QStringLiteral(" 个客户今天过生日,是否显示今天过生日的客户资料")))
        return;
    const QString formName = QStringLiteral("ClientBirthdayQueryForm");
    if (ActivateOpenWindow(formName)) {
        QXMain->HideMainBars();
        endShow = true;
        return;
    }
    TBirthdayStart start;
    // Uses the same field, date and span of 0 days as the count above, so the list in the window
    // agrees with the number in the question and the heading. The date was read once, which keeps
    // them together even if midnight passes while the question is open.
    start.Filter = BirthdayCondition(field, date, 0);
    start.SearchDescription = today;
    start.Heading = QStringLiteral("有 ") + QString::number(count) + QStringLiteral(" 个今天过生日的客户");
    if (QWidget* window = m_launch.BirthdayStart()(this, start))
        ShowModuleWindow(window, formName, false, false, QStringLiteral("N62"));
}

void TMainForm::ReminderStep() {
    // All three must hold: the user's own setting, the right to the reminder program, and a
    // starter for the window. If one fails the user is not asked anything.
    if (!GetUserSetting(RunContext.UserId, QString::fromUtf8(kStartupReminderKey)) ||
        !QXMain->HasBrowseRight(QString::fromUtf8(kGroupService), QStringLiteral("事务提醒资料管理"), RunContext.UserId) ||
        !m_launch.AwakeStart())
        return;
    const int index = AskAwakeRange();
    // A negative index stands for both a cancelled choice and a range without reminders; the
    // second has already been reported by AskAwakeRange.
    if (index < 0) return;
    TAwakeStart start;
    // Restricts the window to the status that CountReminders counts. The dates are not part of the
    // filter; the period travels separately as an index.
    start.Filter = QStringLiteral("STATUS = '有效提醒'");
    start.PeriodIndex = index;
    start.StartFlag = true;
    if (QWidget* window = m_launch.AwakeStart()(this, start))
        ShowModuleWindow(window, QStringLiteral("ClientAwakeForm"), false, false, QStringLiteral("N45"));
}

// Returns the period index of the chosen range, or -1 if the user cancels or nothing falls into
// it, so the reminder window is not opened empty.
int TMainForm::AskAwakeRange() {
    const int choice = ChooseQueryOf4(QStringLiteral("到期事务"), QStringLiteral("今日事务"), QStringLiteral("本周事务"),
                                      QStringLiteral("本月事务"), QStringLiteral("事务提醒范围选择"));
    if (choice == 0) return -1;
    // For choice 3 on a Wednesday the 15th the range runs from Monday the 13th to Sunday the 19th.
    // The index comes from the range and not from the choice, since the reminder window numbers
    // its periods by its own list.
    const MainFormRules::TAwakeRange range = MainFormRules::AwakeRange(choice, Now().date());
    // Without a data module the count is not attempted and the case is treated as having no
    // reminders.
    if (DM && MainFormRules::CountReminders(*DM->MainDatabase(), range) != 0) return range.Index;
    QXFun::ShowPrompt(QStringLiteral("没有符合条件的事务提醒记录"));
    return -1;
}
