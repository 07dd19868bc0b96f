/*
 * Runs the report designer: a template is held in ReportControl1, changed through menus, tool bars
 * and field lists, and kept in a file, a template folder or a database table. Actions pass through
 * Connect and RunGuarded to a handler, which works on the control and reports edits through
 * Changed. Stored, FileMode, FileName and PrintId decide where a save goes, and m_readStamp lets
 * it refuse when the target was changed since it was read. FormCreate must finish before the font
 * boxes react. Preview and print load the control's current bytes into ReportRunTime1, so unsaved
 * edits show there too.
 */
#include "creport.h"

#include "Border.h"
#include "Color.h"
#include "NewDialog.h"
#include "reports/template/ReportControl.h"
#include "reports/preview/ReportPrintingUnit.h"
#include "reports/template/ReportScrollBox.h"
#include "reports/template/ReportSheetRules.h"
#include "reports/store/SavePrintTableFormUnit.h"
#include "reports/store/TemplateStoreUnit.h"
#include "diagonal.h"
#include "margink.h"
#include "vsplit.h"

#include "core/AppExceptionUnit.h"
#include "core/QXFun.h"
#include "core/QXQueryUnit.h"
#include "core/RunContext.h"
#include "framework/search/ChoiceUnit.h"
#include "framework/folders/DesktopServicesUnit.h"
#include "framework/forms/QXAppUnit.h"

#include "platform/Exceptions.h"
#include "platform/db/EngineError.h"

#include <QAction>
#include <QActionGroup>
#include <QBuffer>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QScopeGuard>
#include <QScreen>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

const QString kNoReport = QStringLiteral("[无报表]");
const QString kTemplateFilter = QStringLiteral("报表文件 (*.Rep *.rep *.REP);;所有文件 (*)");
const QString kPictureFilter = QStringLiteral(
    "Bitmaps (*.bmp *.jpg *.jpeg *.ico);;*.bmp (*.bmp);;*.jpg (*.jpg);;*.jpeg (*.jpeg);;*.ico (*.ico)");
const QString kTitleFailed = QStringLiteral("报表模板标题保存过程发生错误");
const QString kTemplateFailed = QStringLiteral("报表模板保存过程发生错误");
const QString kNoPlace = QStringLiteral("没有保存模板文件的路经或数据表,不能保存报表模板文件");
const QString kPickCell = QStringLiteral("请先选择单元格!!!");

// Built on first use, so a chooser can be installed before any window exists and regardless of
// static set-up order.
TFontChooser& FontChooser() {
    static TFontChooser chooser;
    return chooser;
}

std::function<QString()>& CommandLineSource() {
    static std::function<QString()> source;
    return source;
}

std::optional<TChosenFont> ChooseFont(const QFont& initial, QWidget* owner) {
    if (FontChooser()) return FontChooser()(initial, owner);
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, initial, owner, QStringLiteral("字体"));
    if (!ok) return std::nullopt;
    // The invalid colour tells CellFontClick that no colour was chosen.
    return TChosenFont{font, QColor()};
}

// Points to page pixels at the layout's resolution, as the screen does it.
int PixelsOfPoints(int points) { return RoundUp(points * double(kLogPixels) / 72); }

TLogFont LogFontOf(const QFont& font) {
    TLogFont f = NewCellFont();
    f.SetFaceName(font.family());
    // A QFont sized in points reports a pixel size of -1, so its points are rounded and converted.
    // Were kLogPixels 96, 9 points would make 9 x 96 / 72 = 12 pixels.
    const int pixels = font.pixelSize() > 0 ? font.pixelSize() : PixelsOfPoints(qRound(font.pointSizeF()));
    // A negative lfHeight means character height, without the internal leading that a positive one
    // would include.
    f.lfHeight = -pixels;
    // Qt 6 counts weights on the same scale as lfWeight, 400 for normal and 700 for bold, so no
    // conversion is needed.
    f.lfWeight = int(font.weight());
    f.lfItalic = font.italic() ? 1 : 0;
    f.lfUnderline = font.underline() ? 1 : 0;
    f.lfStrikeOut = font.strikeOut() ? 1 : 0;
    return f;
}

}  // namespace

// Returns the chooser that was in place, so a caller can put it back later.
TFontChooser SetFontChooser(TFontChooser chooser) { return std::exchange(FontChooser(), std::move(chooser)); }

QString CommandLineTemplate() {
    if (CommandLineSource()) return CommandLineSource()();
    // Argument 0 is the program itself. value(1) gives an empty string when nothing follows it,
    // which FormCreate takes as no file to open.
    return QCoreApplication::arguments().value(1);
}

void SetCommandLineTemplateSource(std::function<QString()> source) { CommandLineSource() = std::move(source); }

// ---- building the window -----------------------------------------------------------

TCreportForm::TCreportForm(QWidget* owner) : TForm(owner), m_checks(1), m_insertRules(1), m_editRules(2) {
    setObjectName(QStringLiteral("CreportForm"));
    setWindowTitle(QStringLiteral("报表设置"));
    setKeyPreview(true);
    resize(1024, 720);

    Query = new TQXQuery(this, this);
    Query->setObjectName(QStringLiteral("Query"));
    UpdateSQL1 = new db::UpdateSql(this);
    Query->SetUpdateObject(UpdateSQL1);
    Query->SetCachedUpdates(true);
    ReportRunTime1 = new TReportRunTime(this);
    ReportRunTime1->setObjectName(QStringLiteral("ReportRunTime1"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    layout->setMenuBar(MainMenu1);
    QFrame* coolBar = nullptr;
    ToolBar1 = AddCoolBar(this, layout, coolBar);
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QFrame* coolBar2 = nullptr;
    ToolBar2 = AddCoolBar(this, layout, coolBar2);
    ToolBar2->setToolButtonStyle(Qt::ToolButtonTextOnly);

    // The menus; the keys are the form's (key preview), the shortcuts only
    // label the entries.
    auto entry = [this](QMenu* menu, const char* name, const QString& caption, const QKeySequence& keys = {}) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(keys);
        // With the default window-wide context the action would answer the same keys that
        // FormKeyDown handles.
        a->setShortcutContext(Qt::WidgetShortcut);
        return a;
    };
    QMenu* file = MainMenu1->addMenu(QStringLiteral("文件(&F)"));
    FileOpen = entry(file, "FileOpen", QStringLiteral("打开(&O)"), QKeySequence(Qt::CTRL | Qt::Key_O));
    FileClose = entry(file, "FileClose", QStringLiteral("关闭(&C)"));
    N29 = entry(file, "N29", QStringLiteral("保存"), QKeySequence(Qt::Key_F2));
    FileSave = entry(file, "FileSave", QStringLiteral("另存为(&S)"), QKeySequence(Qt::CTRL | Qt::Key_S));
    file->addSeparator();
    MarginSetting = entry(file, "MarginSetting", QStringLiteral("报表属性设置(&M)"));
    file->addSeparator();
    FileExit = entry(file, "FileExit", QStringLiteral("退出(&X)"), QKeySequence(Qt::ALT | Qt::Key_F4));
    QMenu* table = MainMenu1->addMenu(QStringLiteral("表格(&T)"));
    NewTable = entry(table, "NewTable", QStringLiteral("新建表格(&N)"), QKeySequence(Qt::CTRL | Qt::Key_N));
    table->addSeparator();
    InsertLine = entry(table, "InsertLine", QStringLiteral("插入行(&I)"));
    AddLine = entry(table, "AddLine", QStringLiteral("添加行(&A)"));
    DeleteLine = entry(table, "DeleteLine", QStringLiteral("删除行(&D)"));
    table->addSeparator();
    InsertCell = entry(table, "InsertCell", QStringLiteral("插入单元格"));
    AddCell = entry(table, "AddCell", QStringLiteral("添加单元格"));
    DeleteCell = entry(table, "DeleteCell", QStringLiteral("删除单元格"));
    table->addSeparator();
    CombineCells = entry(table, "CombineCells", QStringLiteral("合并单元格(&C)"));
    VSplitCell = entry(table, "VSplitCell", QStringLiteral("纵向拆分单元格"));
    SplitCell = entry(table, "SplitCell", QStringLiteral("拆分单元格(&L)"));
    table->addSeparator();
    CellBorderLine = entry(table, "CellBorderLine", QStringLiteral("边框线"));
    CellDiagonalLine = entry(table, "CellDiagonalLine", QStringLiteral("斜线"));
    CellFont = entry(table, "CellFont", QStringLiteral("字体..."));
    CellColor = entry(table, "CellColor", QStringLiteral("颜色..."));

    // The tool buttons; those of a menu entry run the entry's handler.
    auto tool = [this](QToolBar* bar, const char* name, const QString& caption, void (TCreportForm::*handler)()) {
        QAction* a = AddToolButton(bar, QString::fromLatin1(name), caption);
        a->setToolTip(caption);
        Connect(a, handler);
        return a;
    };
    tool(ToolBar1, "OpenBtn", QStringLiteral("打开report文件"), &TCreportForm::FileOpenClick);
    tool(ToolBar1, "CloseBtn", QStringLiteral("关闭当前文件"), &TCreportForm::FileCloseClick);
    tool(ToolBar1, "SaveBtn", QStringLiteral("保存"), &TCreportForm::N29Click);
    tool(ToolBar1, "MarginBtn", QStringLiteral("打印设置"), &TCreportForm::MarginSettingClick);
    PreviewBtn = tool(ToolBar1, "PreviewBtn", QStringLiteral("打印预览"), &TCreportForm::PreviewBtnClick);
    PrintBtn = tool(ToolBar1, "PrintBtn", QStringLiteral("打印"), &TCreportForm::PrintBtnClick);
    ToolBar1->addSeparator();
    tool(ToolBar1, "NewTableBtn", QStringLiteral("新建表格"), &TCreportForm::NewTableClick);
    tool(ToolBar1, "InsertLineBtn", QStringLiteral("插入行"), &TCreportForm::InsertLineClick);
    tool(ToolBar1, "AddLineBtn", QStringLiteral("添加行"), &TCreportForm::AddLineClick);
    tool(ToolBar1, "DeleteLineBtn", QStringLiteral("删除行"), &TCreportForm::DeleteLineClick);
    tool(ToolBar1, "InsertCellBtn", QStringLiteral("插入单元格"), &TCreportForm::InsertCellClick);
    tool(ToolBar1, "AddCellBtn", QStringLiteral("添加单元格"), &TCreportForm::AddCellClick);
    tool(ToolBar1, "DeleteCellBtn", QStringLiteral("删除单元格"), &TCreportForm::DeleteCellClick);
    tool(ToolBar1, "CombineCellsBtn", QStringLiteral("合并单元格"), &TCreportForm::CombineCellsClick);
    tool(ToolBar1, "VSplitCellBtn", QStringLiteral("纵向拆分单元格"), &TCreportForm::VSplitCellClick);
    SplitCellBtn = tool(ToolBar1, "SplitCellBtn", QStringLiteral("拆分单元格"), &TCreportForm::SplitCellClick);
    // Only the button is hidden; the SplitCell menu entry still runs the same handler.
    SplitCellBtn->setVisible(false);
    tool(ToolBar1, "BorderBtn", QStringLiteral("边框线"), &TCreportForm::CellBorderLineClick);
    tool(ToolBar1, "DiagonalBtn", QStringLiteral("斜线"), &TCreportForm::CellDiagonalLineClick);
    tool(ToolBar1, "ColorBtn", QStringLiteral("颜色"), &TCreportForm::CellColorClick);
    FillPictureBtn = tool(ToolBar1, "FillPictureBtn", QStringLiteral("填图片"), &TCreportForm::FillPictureBtnClick);
    ClearPictureBtn = tool(ToolBar1, "ClearPictureBtn", QStringLiteral("清图片"), &TCreportForm::ClearPictureBtnClick);
    ToolBar1->addSeparator();
    FitBtn = tool(ToolBar1, "FitBtn", QStringLiteral("宿放为窗口大小"), &TCreportForm::FitBtnClick);
    ZoomInBtn = tool(ToolBar1, "ZoomInBtn", QStringLiteral("放大"), &TCreportForm::ZoomInBtnClick);
    ZoomOutBtn = tool(ToolBar1, "ZoomOutBtn", QStringLiteral("缩小"), &TCreportForm::ZoomOutBtnClick);
    tool(ToolBar1, "ExitBtn", QStringLiteral("退出"), &TCreportForm::FileExitClick);

    auto combo = [this](const char* name, int width) {
        auto* c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(name));
        c->setMinimumWidth(width);
        return c;
    };
    fontbox = combo("fontbox", 150);
    fontsize = combo("fontsize", 56);
    fontsize->setEditable(true);
    fontsize->addItems({"8", "9", "10", "11", "12", "14", "16", "18", "20", "22", "24", "26", "28", "36", "48", "72"});
    CellDispFormt = combo("CellDispFormt", 90);
    CellDispFormt->addItems({"0", "0.0", "0.00", "0,.00", "0,.000", "0,.0000", QStringLiteral("大写金额")});
    Lsum = combo("Lsum", 100);
    Lsum->addItems({QStringLiteral("单位名称"), QStringLiteral("序号"), "SumPage()", "Sum()", "PageNum", "PageNum/",
                    "PageNum-", "Date", "Time", "DateTime"});
    ToolBar2->addWidget(fontbox);
    ToolBar2->addWidget(fontsize);
    auto style = [this](const char* name, const QString& caption) {
        QAction* a = AddToolButton(ToolBar2, QString::fromLatin1(name), caption);
        a->setCheckable(true);
        a->setToolTip(caption);
        // toggled also fires when code changes the check state, not just on a click. FontChange
        // leaves at once when no cell is selected.
        connect(a, &QAction::toggled, this, [this] { RunGuarded(this, [this] { FontChange(); }); });
        return a;
    };
    bold = style("bold", QStringLiteral("粗体"));
    italic = style("italic", QStringLiteral("斜体"));
    underline = style("underline", QStringLiteral("下划线"));
    ToolBar2->addSeparator();
    // Each group has at most one button down; none down means 3.
    auto align = [this](QActionGroup* group, const char* name, const QString& caption) {
        QAction* a = AddToolButton(ToolBar2, QString::fromLatin1(name), caption);
        a->setCheckable(true);
        a->setToolTip(caption);
        group->addAction(a);
        // Runs on triggered, which setChecked does not emit, so setting a button from code aligns
        // nothing. The group has updated its buttons by then, and AlignClick reads their final
        // state.
        Connect(a, &TCreportForm::AlignClick);
        return a;
    };
    auto* across = new QActionGroup(this);
    across->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    left1 = align(across, "left1", QStringLiteral("左对齐"));
    center1 = align(across, "center1", QStringLiteral("居中"));
    right1 = align(across, "right1", QStringLiteral("右对齐"));
    ToolBar2->addSeparator();
    auto* down = new QActionGroup(this);
    down->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    top1 = align(down, "top1", QStringLiteral("顶端"));
    medium1 = align(down, "medium1", QStringLiteral("中间"));
    bottom1 = align(down, "bottom1", QStringLiteral("底端"));
    ToolBar2->addSeparator();
    ToolBar2->addWidget(new QLabel(QStringLiteral("数值格式:"), this));
    ToolBar2->addWidget(CellDispFormt);
    ToolBar2->addWidget(new QLabel(QStringLiteral("变量与函数"), this));
    ToolBar2->addWidget(Lsum);
    ToolBar2->addSeparator();
    MasterFieldBtn = tool(ToolBar2, "MasterFieldBtn", QStringLiteral("将数据字段增加到报表中"), &TCreportForm::MasterFieldBtnClick);
    DetailFieldBtn =
        tool(ToolBar2, "DetailFieldBtn", QStringLiteral("将从表数据字段增加到报表中"), &TCreportForm::DetailFieldBtnClick);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    auto* fields = new QVBoxLayout;
    MasterLabel = new QLabel(QStringLiteral("主表数据 字段"), this);
    MasterLabel->setObjectName(QStringLiteral("MasterLabel"));
    MasterListBox = new QListWidget(this);
    MasterListBox->setObjectName(QStringLiteral("MasterListBox"));
    DetailLabel = new QLabel(QStringLiteral("从表数据 字段"), this);
    DetailLabel->setObjectName(QStringLiteral("DetailLabel"));
    DetailListBox = new QListWidget(this);
    DetailListBox->setObjectName(QStringLiteral("DetailListBox"));
    for (QWidget* w : {static_cast<QWidget*>(MasterLabel), static_cast<QWidget*>(MasterListBox),
                       static_cast<QWidget*>(DetailLabel), static_cast<QWidget*>(DetailListBox)})
        fields->addWidget(w);
    MasterListBox->setFixedWidth(150);
    DetailListBox->setFixedWidth(150);
    body->addLayout(fields);
    ScrollBox1 = new TReportScrollBox(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ReportControl1 = new TReportControl;
    ReportControl1->setObjectName(QStringLiteral("ReportControl1"));
    ReportControl1->SetCreportEdit(false);
    ScrollBox1->SetControl(ReportControl1);
    body->addWidget(ScrollBox1, 1);
    layout->addLayout(body, 1);

    Connect(FileOpen, &TCreportForm::FileOpenClick);
    Connect(FileClose, &TCreportForm::FileCloseClick);
    Connect(N29, &TCreportForm::N29Click);
    Connect(FileSave, &TCreportForm::FileSaveClick);
    Connect(MarginSetting, &TCreportForm::MarginSettingClick);
    Connect(FileExit, &TCreportForm::FileExitClick);
    Connect(NewTable, &TCreportForm::NewTableClick);
    Connect(InsertLine, &TCreportForm::InsertLineClick);
    Connect(AddLine, &TCreportForm::AddLineClick);
    Connect(DeleteLine, &TCreportForm::DeleteLineClick);
    Connect(InsertCell, &TCreportForm::InsertCellClick);
    Connect(AddCell, &TCreportForm::AddCellClick);
    Connect(DeleteCell, &TCreportForm::DeleteCellClick);
    Connect(CombineCells, &TCreportForm::CombineCellsClick);
    Connect(VSplitCell, &TCreportForm::VSplitCellClick);
    Connect(SplitCell, &TCreportForm::SplitCellClick);
    Connect(CellBorderLine, &TCreportForm::CellBorderLineClick);
    Connect(CellDiagonalLine, &TCreportForm::CellDiagonalLineClick);
    Connect(CellFont, &TCreportForm::CellFontClick);
    Connect(CellColor, &TCreportForm::CellColorClick);

    // m_settingUp is read when the signal arrives, not when it is connected. While FormCreate
    // fills the font boxes their signals are dropped.
    const auto guarded = [this](void (TCreportForm::*handler)()) {
        return [this, handler] {
            if (!m_settingUp) RunGuarded(this, [&] { (this->*handler)(); });
        };
    };
    // currentTextChanged covers typed sizes as well as picked ones, and changes made by code.
    connect(fontbox, &QComboBox::currentTextChanged, this, guarded(&TCreportForm::FontChange));
    connect(fontsize, &QComboBox::currentTextChanged, this, guarded(&TCreportForm::FontChange));
    // activated fires for a choice by the user, even of the item already shown, so the same format
    // or variable can be put into one cell after another.
    connect(CellDispFormt, &QComboBox::activated, this, guarded(&TCreportForm::CellDispFormtChange));
    connect(Lsum, &QComboBox::activated, this, guarded(&TCreportForm::LsumChange));
    connect(ScrollBox1, &TReportScrollBox::Resized, this, [this] { PlaceControl(); });
    // The mouse and the in-place editor change the template too.
    connect(ReportControl1, &TReportControl::Edited, this, [this] { Changed(); });
    // The window's percentage has to follow the control, or the next step would start from a stale
    // figure: after a reset from 150, zooming in must give 110, not 160.
    connect(ReportControl1, &TReportControl::ZoomReset, this, [this] {
        ZoomPercent = 100;
        PlaceControl();
    });
}

TCreportForm::~TCreportForm() {
    // Called here while the object is still a TCreportForm; once this destructor has ended,
    // virtual calls no longer reach its overrides.
    DoDestroy();
    Query->Close();
}

void TCreportForm::Connect(QAction* action, void (TCreportForm::*handler)()) {
    // The handler pointer is copied into the slot, because Connect has returned long before the
    // action fires. Naming this as the context ends the connection with the window.
    connect(action, &QAction::triggered, this, [this, handler] { RunGuarded(this, [&] { (this->*handler)(); }); });
}

void TCreportForm::SetDataSetResolver(TDataSetResolver resolver) {
    ReportRunTime1->SetDataSetResolver(std::move(resolver));
}

// The query is set up first, then the font boxes are filled while m_settingUp holds their signals
// back, and a template from the command line is opened last, when the window can take it.
void TCreportForm::FormCreate() {
    // A title row is added under a time stamp behind "BX" that no other row
    // holds.
    SetUpTemplateListQuery(Query, UpdateSQL1, m_checks);
    // Set after SetUpTemplateListQuery so that this statement is the one used: the window works on
    // a single title row, picked by its id, not on the list.
    Query->SetSQLText(QStringLiteral("SELECT  *  FROM  SYS_PRINT_NAME_TABLE WHERE PRINT_ID = :PRINT_ID"));
    m_insertRules[0] = {QStringLiteral("PRINT_ID"), QStringLiteral("报表模板记录编号"), {}, 12, QString(), nullptr,
                        QStringLiteral("T"), QStringLiteral("BX")};
    Query->SetInsertData(m_insertRules);
    m_editRules[0] = {QStringLiteral("EDIT_NAME"), QString(), QStringLiteral("-")};
    m_editRules[1] = {QStringLiteral("EDIT_DATE"), QString(), QStringLiteral("-")};
    Query->SetEditData(m_editRules);
    Query->SetDatabaseName(DatabaseName);

    Saved = true;
    setWindowTitle(kNoReport);
    fontbox->addItems(QFontDatabase::families());
    const int song = fontbox->findText(QStringLiteral("宋体"));
    // findText gives -1 when the font is not installed. The second family is taken then, the first
    // if there is just one, and with none at all the index is -1, no choice.
    fontbox->setCurrentIndex(song >= 0 ? song : std::min(1, fontbox->count() - 1));
    fontsize->setCurrentText(QStringLiteral("9"));
    ZoomPercent = 100;
    // From here on a change in the font boxes reaches the selected cells.
    m_settingUp = false;
    // A file that does not load is passed over, and the window stays open without a report.
    if (const QString file = CommandLineTemplate(); !file.isEmpty()) OpenTemplateFile(file);
    ReportControl1->CalcPageSize();
}

void TCreportForm::FormShow() {
    // Gives the window the size of the free screen area before it is maximized, so that is also
    // its size when restored.
    if (QScreen* screen = this->screen()) setGeometry(screen->availableGeometry());
    setWindowState(windowState() | Qt::WindowMaximized);
    // Set once more because the caller can fill in DatabaseName between creating the window and
    // showing it, as this code does with the dialogs it creates.
    Query->SetDatabaseName(DatabaseName);
    ZoomTo(ZoomPercent);
    ReportRunTime1->SetPrintFields(PrintFields);
    MasterListBox->clear();
    DetailListBox->clear();
    for (const TPrintFields& f : PrintFields) {
        // Fields without a display name are left out of both lists; a field marked Master and
        // Detail appears in both.
        if (f.DisplayName.isEmpty()) continue;
        if (f.Master) MasterListBox->addItem(f.DisplayName);
        if (f.Detail) DetailListBox->addItem(f.DisplayName);
    }
    // A reference to the run-time's own lines: clearing and adding here changes what it holds. The
    // clear keeps a second showing from doubling them.
    QStringList& lines = ReportRunTime1->SetData();
    lines.clear();
    // A set named A adds the line SetDataSet(A); and an empty name adds none, master before
    // detail.
    for (const QString& set : {MasterDataSet, DetailDataSet})
        if (!set.isEmpty()) lines << QStringLiteral("SetDataSet(") + set + QStringLiteral(");");
}

void TCreportForm::resizeEvent(QResizeEvent* event) {
    TForm::resizeEvent(event);
    // A resize can come before the window is fully created, when there is no page to fit yet.
    // Afterwards each resize fits the page anew and replaces a zoom chosen by hand.
    if (Created()) ApplyZoom();
}

// ---- zoom and placing --------------------------------------------------------------------

void TCreportForm::PlaceControl() {
    ScrollBox1->Place(ReportSheet::DesignerPlace(ScrollBox1->width(), width(), height(), ReportControl1->size()));
}

void TCreportForm::ZoomTo(int percent) {
    // Steps below the smallest zoom stop there, so ZoomPercent holds the value really used and the
    // next step up starts from it.
    ZoomPercent = std::max(percent, ReportSheet::kMinZoom);
    ReportControl1->SetZoom(ZoomPercent);
    // Placed after SetZoom, because PlaceControl works from the control's current size.
    PlaceControl();
}

void TCreportForm::ApplyZoom() {
    ZoomPercent = ReportSheet::DesignerFitZoom(
        size(), QSize(ReportControl1->FixedPageWidth(), ReportControl1->FixedPageHeight()));
    // Hidden during the change so that the steps between the old and new size and place are not
    // painted.
    ReportControl1->hide();
    ZoomTo(ZoomPercent);
    ReportControl1->show();
}

void TCreportForm::FitBtnClick() {
    // The in-place editor is closed first, as it would otherwise stay open over a cell whose size
    // and place change. The two zoom buttons do the same.
    ReportControl1->EndCellEdit();
    ApplyZoom();
}

void TCreportForm::ZoomInBtnClick() {
    ReportControl1->EndCellEdit();
    // Steps from the present value, whatever set it: a fitted 87 goes to 97.
    ZoomTo(ZoomPercent + 10);
}

void TCreportForm::ZoomOutBtnClick() {
    ReportControl1->EndCellEdit();
    ZoomTo(ZoomPercent - 10);
}

// ---- opening -----------------------------------------------------------------------------

bool TCreportForm::OpenTemplateFile(const QString& fileName) {
    // Taken before reading: a write that comes in between makes the next
    // save refuse rather than go over it.
    const TemplateStore::TStamp stamp = TemplateStore::StampOfFile(fileName);
    // Nothing of the window's state has changed yet, so after a failure it keeps its file name and
    // stamp.
    if (!ReportControl1->LoadFromFile(fileName)) return false;
    m_readStamp = stamp;
    // Ties the window to the file by name and stamp. Stored is left to the callers: ReloadTemplate
    // sets it, the plain file paths clear it.
    FileMode = true;
    FileName = fileName;
    Saved = true;
    setWindowTitle(QDir::toNativeSeparators(fileName));
    return true;
}

void TCreportForm::FileOpenClick() {
    // 1 is the database, 2 another place; with any other answer nothing happens.
    const int choice = ChooseQueryOf2(QStringLiteral("打开保存在数据库里的报表模板"),
                                      QStringLiteral("打开保存在其它地方的报表模板"), QStringLiteral("操作选择窗口"));
    if (choice == 1) {
        if (TemplateTable.isEmpty() && TemplateFolder.isEmpty()) {
            QXFun::ShowPrompt(QStringLiteral("没有保存模板的文件或数据表,不能打开报表模板文件"));
            return;
        }
        std::unique_ptr<TSavePrintTableEditForm> list(TForm::Create<TSavePrintTableEditForm>(this));
        // The list must know where to look before ShowModal, so all of the window's settings are
        // handed over first.
        list->PrintIndex = PrintIndex;
        list->PrintType = PrintType;
        list->TemplateFolder = TemplateFolder;
        list->TemplateTable = TemplateTable;
        list->DatabaseName = DatabaseName;
        list->Settings = ListSettings;
        if (list->ShowModal() != mrOk) return;
        // The template the window holds keeps its id when the chosen one
        // cannot be opened, or its reading fails, so that a save never files
        // it under another.
        const QString id = std::exchange(PrintId, list->PrintId());
        const QString name = std::exchange(PrintName, list->PrintName());
        auto keepOwn = qScopeGuard([&] {
            PrintId = id;
            PrintName = name;
        });
        // The new id and name stay only after a full load. A false result or an exception leaves
        // the guard armed, and it puts the old pair back.
        if (ReloadTemplate()) keepOwn.dismiss();
    } else if (choice == 2) {
        TFileChoice open;
        open.Kind = TFileChoiceKind::Open;
        open.Owner = this;
        open.Caption = QStringLiteral("打开");
        open.Filter = kTemplateFilter;
        const QString file = ChooseFile(open);
        if (file.isEmpty() || !OpenTemplateFile(file)) return;
        // Drops the last suffix only: a.b.Rep gives a.b. The name is proposed later as the title
        // when the template is saved to the database.
        PrintName = QFileInfo(file).completeBaseName();
        ZoomTo(100);
        // From now on Save writes to this file, not to a template row.
        Stored = false;
    }
}

bool TCreportForm::ReloadTemplate() {
    // The folder wins when both a folder and a table are set; SaveStored and SaveToDatabase choose
    // in the same order, so a template is saved where it was read.
    if (!TemplateFolder.isEmpty()) {
        const QString path = TemplateStore::ExistingFile(TemplateFolder, PrintId);
        if (path.isEmpty()) return false;
        if (!OpenTemplateFile(path)) return false;
    } else if (!TemplateTable.isEmpty()) {
        QBuffer buffer;
        if (!TemplateStore::OpenFromTable(DatabaseName, TemplateTable, PrintId, buffer)) return false;
        if (!ReportControl1->LoadFromStream(buffer, 0)) return false;
        // The stamp is made from the very bytes just loaded, not from a second read that could
        // already see someone else's save.
        m_readStamp = TemplateStore::StampOfRow(TemplateTable, PrintId, buffer.data());
        Saved = true;
        setWindowTitle(PrintName.isEmpty() ? PrintId : PrintName);
    } else {
        QXFun::ShowPrompt(QStringLiteral("没有保存模板的文件或数据表,不能打开报表模板文件"));
        return false;
    }
    ZoomTo(100);
    // Set only once the template is in the control. In table mode FileMode and FileName may still
    // describe an earlier file, and Save ignores them while Stored is true.
    Stored = true;
    return true;
}

// ---- saving ------------------------------------------------------------------------------

QByteArray TCreportForm::TemplateBytes() const {
    // Serves the table saves and the run-time; buffer.data() is returned by value, so the bytes
    // outlive the local buffer.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ReportControl1->SaveToStream(buffer, 0);
    return buffer.data();
}

bool TCreportForm::WriteFile(const QString& path) {
    try {
        ReportControl1->SaveToFile(path);
        return true;
    } catch (const EFCreateError&) {
        QXFun::ShowPrompt(kTemplateFailed);
        return false;
    }
}

void TCreportForm::N29Click() { Save(); }

// Picks the target from the window's state. A stored template goes back to its row through
// SaveStored, an opened file is written in place, and a window tied to neither asks through
// SaveAs. The result is true only when something was written, which FormCloseQuery relies on.
bool TCreportForm::Save() {
    if (!Stored) {
        if (!FileMode || FileName.isEmpty()) return SaveAs();
        try {
            TemplateStore::RequireUnchanged(m_readStamp, TemplateStore::StampOfFile(FileName));
        } catch (const EAbort&) {
            // The file was changed since it was read. With the name cleared, the next Save asks
            // for a place instead of meeting the same refusal again.
            Untie();
            return false;
        }
        if (!WriteFile(FileName)) return false;
        // Taken anew after the write; with the old stamp the window's own save would look like
        // someone else's at the next one.
        m_readStamp = TemplateStore::StampOfFile(FileName);
        Saved = true;
        return true;
    }
    if (PrintId.isEmpty()) {
        QXFun::ShowPrompt(QStringLiteral("没有报表模板记录编号,报表模板不能保存"));
        return false;
    }
    if (TemplateFolder.isEmpty() && TemplateTable.isEmpty()) {
        QXFun::ShowPrompt(kNoPlace);
        return false;
    }
    return SaveStored();
}

TemplateStore::TStamp TCreportForm::WriteStoredFile(const QString& path, bool checked) {
    TemplateStore::TStamp written;
    // In the database's write transaction, so that no other seat saves
    // between the check and the write.
    TemplateStore::InOneTransaction(DatabaseName, [&](db::Database&) {
        // An unchecked write is for a row being added, which has no earlier template read by this
        // window to compare with.
        if (checked) TemplateStore::RequireUnchanged(m_readStamp, TemplateStore::StampOfFile(path));
        ReportControl1->SaveToFile(path);
        // Still inside the transaction, so the stamp belongs to this write and not to a later one
        // by another seat.
        written = TemplateStore::StampOfFile(path);
    });
    return written;
}

void TCreportForm::Untie() {
    // With Stored false and no file name, Save falls through to SaveAs. Saved and the template in
    // the control are left as they are, so the edits are not lost.
    Stored = false;
    FileName.clear();
}

bool TCreportForm::SaveStored() {
    TemplateStore::TStamp written;
    try {
        if (!TemplateFolder.isEmpty()) {
            const QString path = TemplateStore::FilePath(TemplateFolder, PrintId);
            if (path.isEmpty()) {
                QXFun::ShowPrompt(kTemplateFailed);
                return false;
            }
            written = WriteStoredFile(path, true);
        } else {
            // The bytes are made once, before the transaction: what is written and what the new
            // stamp describes are the same.
            const QByteArray stream = TemplateBytes();
            TemplateStore::InOneTransaction(DatabaseName, [&](db::Database& d) {
                // Compared inside the transaction, right before the write, so no save can slip in
                // between the two. A difference ends in the EAbort branch below with nothing
                // written.
                TemplateStore::RequireUnchanged(m_readStamp, TemplateStore::StampInTable(d, TemplateTable, PrintId));
                TemplateStore::WriteToTable(d, TemplateTable, PrintId, stream);
            });
            written = TemplateStore::StampOfRow(TemplateTable, PrintId, stream);
        }
    } catch (const EAbort&) {
        // Another seat saved it meanwhile: the window keeps its template,
        // to be saved under another name.
        Untie();
        return false;
    } catch (const Exception&) {
        QXFun::ShowPrompt(kTemplateFailed);
        return false;
    }
    // Reached only after a successful write; every failure above returns first and leaves the
    // stamp and Saved as they were.
    m_readStamp = written;
    Saved = true;
    Stored = true;
    return true;
}

void TCreportForm::FileSaveClick() { SaveAs(); }

bool TCreportForm::SaveAs() {
    switch (ChooseQueryOf2(QStringLiteral("将报表模板保存到数据库里"), QStringLiteral("将报表模板保存到其它地方"),
                           QStringLiteral("操作选择窗口"))) {
    case 1: return SaveToDatabase();
    case 2: return SaveAsFile();
    // A closed choice window counts as not saved, so a close that asked for the save is called off
    // too.
    default: return false;
    }
}

bool TCreportForm::SaveAsFile() {
    TFileChoice save;
    save.Kind = TFileChoiceKind::Save;
    save.Owner = this;
    save.Caption = QStringLiteral("另存为");
    save.Filter = kTemplateFilter;
    save.Proposed = FileMode ? FileName : QString();
    const QString file = ChooseFile(save);
    if (file.isEmpty() || !WriteFile(file)) return false;
    Saved = true;
    // Opening the file just written sets the stamp, file name and window title for it in one
    // place.
    OpenTemplateFile(file);
    // The window is tied to the file now: the next save goes there, not
    // over the stored template it came from.
    Stored = false;
    ZoomTo(100);
    return true;
}

bool TCreportForm::SaveToDatabase() {
    if (TemplateFolder.isEmpty() && TemplateTable.isEmpty()) {
        QXFun::ShowPrompt(kNoPlace);
        return false;
    }
    std::unique_ptr<TSavePrintTableForm> titleForm(TForm::Create<TSavePrintTableForm>(this));
    // Cut to the longest title the form takes, so a long file name can still be proposed.
    titleForm->Edit1->setText(PrintName.left(TSavePrintTableForm::kMaxTitle));
    if (titleForm->ShowModal() != mrOk) {
        QXFun::ShowPrompt(QStringLiteral("报表模板没有保存到数据库里"));
        return false;
    }
    const QString title = titleForm->Title();
    const bool folderMode = !TemplateFolder.isEmpty();
    // Tested before anything is written, since the table name comes from the caller.
    if (!folderMode && !TemplateStore::IsTemplateTable(DatabaseName, TemplateTable))
        throw EDatabaseError(QStringLiteral("'%1' is no table of report templates").arg(TemplateTable));

    // The title row, filled in and checked; nothing is written yet.
    const auto failed = [this](const QString& prompt) {
        if (Query->Editing()) Query->CancelRecord();
        QXFun::ShowPrompt(prompt);
        return false;
    };
    bool isNew = false;
    try {
        // The row filed earlier is filed again only while the window still
        // holds its template; once another one was opened, or the window
        // emptied, it gets a row of its own instead of writing over that one.
        if (Query->Active() && !Query->IsEmpty() &&
            (!Stored || Query->FieldByName(QStringLiteral("PRINT_ID"))->AsString() != PrintId))
            Query->CloseQuery();
        if (!Query->Active()) {
            Query->SetParam(QStringLiteral("PRINT_ID"), QString());
            Query->OpenQuery();
        }
        // Decides the rest of the method: a new row is appended and its template written
        // unchecked, while a known row is edited and its template compared with m_readStamp first.
        isNew = Query->IsEmpty();
        if (isNew) Query->AppendRecord();
        else Query->EditRecord();
        Query->FieldByName(QStringLiteral("PRINT_INDEX"))->SetAsString(PrintIndex);
        Query->FieldByName(QStringLiteral("PRINT_TYPE"))->SetAsString(PrintType);
        Query->FieldByName(QStringLiteral("PRINT_NAME"))->SetAsString(title);
        if (isNew) {
            Query->FieldByName(QStringLiteral("EDIT_NAME"))->SetAsString(RunContext.UserName);
            Query->FieldByName(QStringLiteral("EDIT_DATE"))->SetAsString(RunContext.Today);
        }
        // The title row is checked before the template is written, so a value that is refused
        // leaves no file behind.
        if (!Query->CheckValues()) return failed(kTitleFailed);
    } catch (const Exception&) {
        return failed(kTitleFailed);
    }
    // Read before the row is saved, because the template's file or table entry is written under
    // this id.
    const QString id = Query->FieldByName(QStringLiteral("PRINT_ID"))->AsString();

    bool titleWritten = false;
    bool refused = false;
    TemplateStore::TStamp written;
    try {
        if (folderMode) {
            // The file first: a row is never left without its template.
            const QString path = TemplateStore::FilePath(TemplateFolder, id);
            // Noted before the write, since afterwards the file is there in either case. Only a
            // file this save created may be removed when the title fails.
            const bool existed = !path.isEmpty() && QFileInfo::exists(path);
            if (path.isEmpty()) return failed(kTemplateFailed);
            try {
                // The row's own template is what this window read of it.
                written = WriteStoredFile(path, !isNew);
            } catch (const EAbort&) {
                // Tells the outer handler that the template was changed by someone else, so that
                // it unties the window and adds no prompt of its own.
                refused = true;
                throw;
            } catch (const Exception&) {
                return failed(kTemplateFailed);
            }
            {
                // Covers a SaveRecord that throws: a template file just created would otherwise
                // stay without a title row.
                auto undo = qScopeGuard([&] {
                    if (!existed) QFile::remove(path);
                });
                Query->SaveRecord();
                undo.dismiss();
            }
            // SaveRecord can also come back with the row still in edit, without an exception. The
            // guard is already dismissed then, so the new file is removed by hand.
            if (Query->Editing()) {
                if (!existed) QFile::remove(path);
                return failed(kTitleFailed);
            }
        } else {
            const QByteArray stream = TemplateBytes();
            // Title and template share one transaction, so either both are stored or neither is.
            TemplateStore::InOneTransaction(DatabaseName, [&](db::Database& d) {
                if (!isNew) {
                    const TemplateStore::TStamp now = TemplateStore::StampInTable(d, TemplateTable, id);
                    // Worked out before RequireUnchanged, which throws on a difference and would
                    // skip any line after it.
                    refused = !(now == m_readStamp);
                    TemplateStore::RequireUnchanged(m_readStamp, now);
                }
                Query->SaveRecord();
                // The row is still in edit, so the title was not saved. Abort throws out of the
                // transaction, which undoes it before the template is written.
                if (Query->Editing()) Abort();
                // Marks how far the save came: an error after this point is reported as the
                // template's, an earlier one as the title's.
                titleWritten = true;
                TemplateStore::WriteToTable(d, TemplateTable, id, stream);
            });
            written = TemplateStore::StampOfRow(TemplateTable, id, stream);
        }
    } catch (const Exception& e) {
        // Rolled back: the query shows what is stored again.
        if (Query->Editing()) Query->CancelRecord();
        Query->CloseQuery();
        // An edited row is read again under its id, so the next save starts from its stored
        // values; a row that was being added has no id to look for.
        Query->SetParam(QStringLiteral("PRINT_ID"), isNew ? QString() : id);
        Query->OpenQuery();
        // Gives null for an exception that is not an engine error, and titleChanged is false then.
        const auto* engine = dynamic_cast<const db::EDBEngineError*>(&e);
        const bool titleChanged =
            engine && !engine->Entries().isEmpty() && engine->Entries().first().code == db::EngineCodes::kRecordChanged;
        // One message at most is shown here: the engine's own when the title row was changed, none
        // when the template was, and otherwise the prompt for the step that failed.
        if (titleChanged) AppException::ShowEngineError(*engine);
        else if (!refused) QXFun::ShowPrompt(titleWritten ? kTemplateFailed : kTitleFailed);
        // Another seat saved the template or its title meanwhile: the next
        // save files the window's template under a title of its own.
        if (refused || titleChanged) Untie();
        return false;
    }
    // The window takes on its new identity only now that both parts are stored. PrintId and Stored
    // together let the next save recognise the row still open in Query and edit it instead of
    // adding another.
    m_readStamp = written;
    PrintName = Query->FieldByName(QStringLiteral("PRINT_NAME"))->AsString();
    PrintId = id;
    Saved = true;
    Stored = true;
    return true;
}

// ---- closing -----------------------------------------------------------------------------

void TCreportForm::FileCloseClick() {
    if (!QXFun::AskOkCancel(QStringLiteral("确实要关闭报表吗？"))) return;
    // FileMode without a file name leads Save to SaveAs, so the emptied window no longer points at
    // the file it held.
    FileMode = true;
    FileName.clear();
    // The in-place editor belongs to a cell, so it is closed before the table goes.
    ReportControl1->EndCellEdit();
    ReportControl1->ClearTable();
    ReportControl1->SetFixedPageSize(0, ReportControl1->FixedPageHeight());
    ReportControl1->CalcPageSize();
    setWindowTitle(kNoReport);
    Stored = false;
    ApplyZoom();
}

// close() sends the same close event as the window's own button, so leaving by the menu takes the
// same path.
void TCreportForm::FileExitClick() { close(); }

void TCreportForm::FormCloseQuery(bool& canClose) {
    if (Saved) return;
    switch (QXFun::AskYesNoCancel(QStringLiteral("注意"),
                                  QStringLiteral("保存报表按“是”，不保存报表按“否”，取消本次操作按“取消”"))) {
    // A save that was cancelled, refused or failed returns false and keeps the window open with
    // its edits. Answering no leaves canClose as it came in, and the edits are dropped.
    case QXFun::Answer::Yes: canClose = Save(); break;
    case QXFun::Answer::No: break;
    case QXFun::Answer::Cancel: canClose = false; break;
    }
}

void TCreportForm::FormClose(TCloseAction&) { Query->Close(); }

void TCreportForm::FormKeyDown(int& key, Qt::KeyboardModifiers shift) {
    QAction* action = nullptr;
    // The modifiers are compared exactly: Ctrl+Shift+S is not Ctrl+S and stays with the control
    // that has the focus.
    if (shift == Qt::ControlModifier && key == Qt::Key_O) action = FileOpen;
    else if (shift == Qt::NoModifier && key == Qt::Key_F2) action = N29;
    else if (shift == Qt::ControlModifier && key == Qt::Key_S) action = FileSave;
    else if (shift == Qt::ControlModifier && key == Qt::Key_N) action = NewTable;
    else if (shift == Qt::AltModifier && key == Qt::Key_F4) action = FileExit;
    if (!action) return;
    // Zeroed to mark the key as used up. The action then runs just as from the menu, inside
    // RunGuarded, and not at all if it is disabled.
    key = 0;
    action->trigger();
}

// ---- table commands ----------------------------------------------------------------------

void TCreportForm::NewTableClick() {
    TfrmNewTable dialog(this);
    // Columns go first, although the dialog asks for rows first: its starting values of 10 rows
    // and 6 columns give NewTable(6, 10).
    if (dialog.exec() == QDialog::Accepted) ReportControl1->NewTable(dialog.Columns(), dialog.Rows());
    FileMode = true;
    Stored = false;
}

void TCreportForm::InsertLineClick() {
    ReportControl1->InsertLine();
    Changed();
}

void TCreportForm::AddLineClick() {
    // Leaves before Changed, so a click without a selected cell does not count as an edit.
    if (!ReportControl1->LastSelectedCell()) return;
    ReportControl1->AddLine();
    Changed();
}

void TCreportForm::DeleteLineClick() {
    ReportControl1->DeleteLine();
    Changed();
}

void TCreportForm::InsertCellClick() {
    ReportControl1->InsertCell();
    Changed();
}

void TCreportForm::AddCellClick() {
    ReportControl1->AddCell();
    Changed();
}

void TCreportForm::DeleteCellClick() {
    ReportControl1->DeleteCell();
    Changed();
}

void TCreportForm::CombineCellsClick() {
    ReportControl1->CombineCells();
    Changed();
}

void TCreportForm::SplitCellClick() {
    ReportControl1->SplitCell();
    Changed();
}

void TCreportForm::VSplitCellClick() {
    // Tested before the dialog opens, so no number is asked for that could not be used.
    if (!ReportControl1->LastSelectedCell()) return;
    TVSplitForm dialog(this);
    if (dialog.exec() != QDialog::Accepted) return;
    ReportControl1->VSplitCell(dialog.VSplitCount->value());
    // The split also gives the selection the font the tool bar shows.
    ApplyToolBarFont();
    Changed();
}

// Returns the last selected cell, or null after the warning, so callers just return on null. The
// cell belongs to ReportControl1.
TReportCell* TCreportForm::RequireCell(const QString& caption, const QString& text) {
    TReportCell* cell = ReportControl1->LastSelectedCell();
    if (!cell) QXFun::ShowWarning(caption, text);
    return cell;
}

void TCreportForm::CellBorderLineClick() {
    TReportCell* cell = RequireCell(QStringLiteral("警告"), QStringLiteral("请选择单元格!!!"));
    if (!cell) return;
    TBorderForm dialog(this);
    // The last selected cell only supplies what the dialog shows at first; Apply goes to the
    // control and so to the whole selection.
    dialog.Preset(*cell);
    if (dialog.exec() == QDialog::Accepted) dialog.Apply(*ReportControl1);
    Changed();
}

void TCreportForm::CellDiagonalLineClick() {
    if (!ReportControl1->LastSelectedCell()) return;
    TDiagonalForm dialog(this);
    if (dialog.exec() != QDialog::Accepted) return;
    ReportControl1->SetCellDiagonal(dialog.Bits());
    Changed();
}

void TCreportForm::CellFontClick() {
    if (!RequireCell(QString::fromUtf8(QXFun::kPromptCaption), QStringLiteral("请选择单元格!!!"))) return;
    const TLogFont& selected = ReportControl1->SelectedFont();
    QFont initial(selected.FaceName());
    // Points as the dialog shows them: |lfHeight| x 720 / LOGPIXELSY / 10.
    initial.setPointSize(std::max(1, std::abs(selected.lfHeight) * 720 / kLogPixels / 10));
    const std::optional<TChosenFont> chosen = ChooseFont(initial, this);
    if (!chosen) return;
    ReportControl1->SetCellFont(LogFontOf(chosen->Font));
    // The system's dialog offers no colour: the cells keep theirs.
    if (chosen->Color.isValid()) ReportControl1->SetCellTextColor(ColorRefOf(chosen->Color));
    Changed();
}

void TCreportForm::CellColorClick() {
    if (!RequireCell(QString::fromUtf8(QXFun::kPromptCaption), QStringLiteral("请选择单元格!!!"))) return;
    TColorForm dialog(this);
    if (dialog.exec() != QDialog::Accepted) return;
    ReportControl1->SetCellColor(dialog.TextColor(), dialog.BackColor());
    Changed();
}

void TCreportForm::MarginSettingClick() {
    // The dialog gets ApplyZoom as a callback, so it can have the page fitted again itself. Only a
    // result of 1 counts as a change.
    if (ShowReportPropertiesDialog(this, *ReportControl1, [this] { ApplyZoom(); }) == 1) Changed();
}

void TCreportForm::FillPictureBtnClick() {
    TReportCell* cell = RequireCell(QString::fromUtf8(QXFun::kPromptCaption), kPickCell);
    if (!cell) return;
    TFileChoice open;
    open.Kind = TFileChoiceKind::Open;
    open.Owner = this;
    open.Caption = QStringLiteral("填图片");
    open.Filter = kPictureFilter;
    const QString file = ChooseFile(open);
    // A file that holds no picture changes nothing, silently.
    if (!file.isEmpty() && ReportControl1->LoadCellPicture(cell, file)) Changed();
}

void TCreportForm::ClearPictureBtnClick() {
    TReportCell* cell = ReportControl1->LastSelectedCell();
    if (!cell) return;
    ReportControl1->ClearCellPicture(cell);
    // Asks for a repaint, so the picture also goes from the screen.
    ReportControl1->update();
    Changed();
}

// ---- formats and texts of the selected cells -------------------------------------------------

TLogFont TCreportForm::ToolBarFont() const {
    bool ok = false;
    int size = fontsize->currentText().trimmed().toInt(&ok);
    // The size box can be typed into. Text that is no number, zero or a negative size falls back
    // to 9, the size FormCreate starts with.
    if (!ok || size <= 0) size = 9;
    QFont font(fontbox->currentText());
    // Set in pixels so that LogFontOf takes the height as it is, without going through points a
    // second time.
    font.setPixelSize(PixelsOfPoints(size));
    font.setBold(bold->isChecked());
    font.setItalic(italic->isChecked());
    font.setUnderline(underline->isChecked());
    TLogFont f = LogFontOf(font);
    // A plain face is a normal weight, as the system's fonts have it.
    f.lfWeight = bold->isChecked() ? 700 : 400;
    return f;
}

void TCreportForm::ApplyToolBarFont() {
    if (ReportControl1->LastSelectedCell()) ReportControl1->SetCellFont(ToolBarFont());
}

void TCreportForm::FontChange() {
    if (!ReportControl1->LastSelectedCell()) return;
    ApplyToolBarFont();
    Changed();
}

void TCreportForm::AlignClick() {
    // Both directions are read and sent on every click: with center1 and bottom1 down the cells
    // get 1 and 2, and releasing center1 makes it 3 and 2. Cells of mixed alignment therefore
    // become alike in both directions.
    const int h = right1->isChecked() ? 2 : center1->isChecked() ? 1 : left1->isChecked() ? 0 : 3;
    const int v = bottom1->isChecked() ? 2 : medium1->isChecked() ? 1 : top1->isChecked() ? 0 : 3;
    ReportControl1->SetCellAlign(h, v);
    Changed();
}

void TCreportForm::CellDispFormtChange() {
    if (!ReportControl1->LastSelectedCell()) return;
    ReportControl1->SetCellDispFormat(CellDispFormt->currentText());
    Changed();
}

void TCreportForm::PutText(const QString& text) {
    // The last selected cell must exist here; LsumChange and FieldButton both test for it before
    // they call.
    ReportControl1->LastSelectedCell()->SetCellText(text);
    ReportControl1->SetSelectedCellsText(text);
    // The new text takes the font shown in the tool bar, even where the cells had another one.
    ApplyToolBarFont();
    Changed();
}

void TCreportForm::LsumChange() {
    TReportCell* cell = ReportControl1->LastSelectedCell();
    // The last selected cell can have dropped out of the selection. PutText writes to it directly,
    // so without this test a cell no longer marked would be overwritten.
    if (!cell || !ReportControl1->IsCellSelected(cell)) return;
    // The item Sum() becomes the cell text <Sum()>.
    PutText(QLatin1Char('<') + Lsum->currentText() + QLatin1Char('>'));
}

void TCreportForm::FieldButton(QListWidget* list, QChar open, QChar close) {
    TReportCell* cell = RequireCell(QString::fromUtf8(QXFun::kPromptCaption), kPickCell);
    if (!cell) return;
    // A field must be current in the list, or currentItem() below would be null.
    if (!list->currentItem()) {
        QXFun::ShowPrompt(QStringLiteral("没有选择数据字段"));
        return;
    }
    if (!ReportControl1->IsCellSelected(cell)) {
        QXFun::ShowPrompt(QStringLiteral("请先选择单元格"));
        return;
    }
    // The brackets tell the two lists apart in the template: a field shown as A becomes {A} from
    // the master list and [A] from the detail list.
    PutText(open + list->currentItem()->text() + close);
}

void TCreportForm::MasterFieldBtnClick() { FieldButton(MasterListBox, QLatin1Char('{'), QLatin1Char('}')); }

void TCreportForm::DetailFieldBtnClick() { FieldButton(DetailListBox, QLatin1Char('['), QLatin1Char(']')); }

// ---- preview and print -------------------------------------------------------------------

bool TCreportForm::PrepareRunTime() {
    // Preview needs an output as well as printing, so this is asked first, before any template is
    // loaded.
    if (!ReportPrintDialogs().HasOutput()) {
        QXFun::ShowWarning(QString::fromUtf8(QXFun::kPromptCaption), QStringLiteral("未安装打印机"));
        return false;
    }
    QByteArray stream = TemplateBytes();
    // The buffer reads from stream itself and not from a copy, so stream has to be declared first
    // and outlive it.
    QBuffer buffer(&stream);
    buffer.open(QIODevice::ReadOnly);
    if (!ReportRunTime1->LoadFromStream(buffer, 0)) return false;
    // The same name as the first entry of Lsum, which puts it into a cell between angle brackets.
    ReportRunTime1->SetVarValue(QStringLiteral("单位名称"), CompanyName);
    ReportRunTime1->SetTitle(PrintName);
    return true;
}

void TCreportForm::PreviewBtnClick() {
    if (!PrepareRunTime()) return;
    ReportRunTime1->SetDefaultDataSet(MasterQuery);
    ReportRunTime1->PrintPreview(true);
}

void TCreportForm::PrintBtnClick() {
    if (PrepareRunTime()) ReportRunTime1->Print();
}
