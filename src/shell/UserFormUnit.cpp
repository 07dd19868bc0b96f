/*
 * Builds the two-page users window and passes what the user does on to two helpers. The toolbar
 * handlers of the first page act through m_records, which works on the window's own Query. The
 * events of the second page gather the current choices with Selection, hand them to m_rights
 * inside RightsStep, and then redraw the boxes from what m_rights holds. Both pages share one
 * users query through DS, so the row that is current there is also the user whose rights are
 * shown. The constructor builds the controls, FormCreate opens the queries and fills the group
 * list, and FormShow sets the first button states.
 */
#include "UserFormUnit.h"

#include "RepUserUnit.h"
#include "ShellDialogs.h"

#include "core/DMUnit.h"
#include "core/QXFun.h"
#include "core/QXSearchUnit.h"
#include "core/RunContext.h"
#include "framework/search/FindSimpleDialogUnit.h"
#include "framework/controls/QXDBListBoxUnit.h"
#include "framework/controls/QXEditUnit.h"
#include "framework/grid/QXNDBGridUnit.h"
#include "framework/forms/QXPageControlUnit.h"
#include "framework/forms/QXRightsUnit.h"
#include "platform/Exceptions.h"

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

using namespace UserFormRules;

namespace {

constexpr int kHelpContext = 27;

// Each entry becomes one label under the rights page, in this order. The fourth entry runs on into
// the fifth, so the two must stay next to each other.
const char* const kHelpLines[] = {
    "1. 有审核权限的可以修改产品销售记录和收款记录的状态，有管理权限的可以修改删除其他用户录入的事务提醒资料。",
    "2. 状态是已审核的产品销售记录和收款记录不能修改和删除。",
    "3.有管理权限可以查看产品成本价,有资料权限可以查看图片和电子文档资料。",
    "4. 授权方法： 先用鼠标点击一个用户(该用户名称上必须出现蓝道)，再在程序组下拉框中选择一个程序组，在程序列表中用鼠标点击",
    "一个程序名称(该程序名称上必须出现蓝道)，最后再用鼠标点击旁边的操作权限，",
};

QString DatabaseName() { return QString::fromLatin1(kDatabaseName); }

// The handlers simply carry on when this returns, so it is the exception from Abort that keeps
// them off a closed query.
void AbortUnlessOpen(const TQXQuery* q) {
    if (!q->Active()) Abort();
}

// Puts a label and its edit side by side, so one logical column takes two grid columns: column 0
// uses 0 and 1, column 1 uses 2 and 3. Names and fields are read as Latin-1 and only the caption
// as UTF-8, so Chinese text belongs in the caption alone.
template <class Edit>
Edit* AddField(QWidget* page, QGridLayout* grid, int row, int column, const char* name, const char* caption,
               db::DataSource* source, const char* field) {
    auto* edit = new Edit(page);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setDataSource(source);
    edit->setDataField(QString::fromLatin1(field));
    auto* label = new QLabel(QString::fromUtf8(caption), page);
    label->setBuddy(edit);
    grid->addWidget(label, row, column * 2);
    grid->addWidget(edit, row, column * 2 + 1);
    return edit;
}

QLabel* Caption(const char* text, QWidget* parent) { return new QLabel(QString::fromUtf8(text), parent); }

TQXDBListBox* AddList(QWidget* page, const char* name, db::DataSource* source, const char* field) {
    auto* list = new TQXDBListBox(page);
    list->setObjectName(QString::fromLatin1(name));
    list->setListSource(source);
    list->setListField(QString::fromLatin1(field));
    return list;
}

}  // namespace

TUserForm::TUserForm(QWidget* owner) : TQXDForm(owner), m_rights(DatabaseName()) {
    setObjectName(QStringLiteral("UserForm"));
    setWindowTitle(QStringLiteral("用户管理"));
    resize(800, 560);
    // The records object keeps references to Query and UpdateSQL1 and owns neither, so both have
    // to outlive it.
    m_records = std::make_unique<TUserRecords>(*Query, *UpdateSQL1, this);

    auto* layout = new QVBoxLayout(Panel1);
    layout->setContentsMargins(4, 4, 4, 4);
    PageControl1 = new TQXPageControl(Panel1);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(PageControl1);
    // Created without a parent because addTab hands the page to the tab widget, which owns it from
    // then on.
    SheetUser = new QWidget;
    SheetUser->setObjectName(QStringLiteral("SheetUser"));
    PageControl1->addTab(SheetUser, QStringLiteral("用户列表"));
    SheetUserRight = new QWidget;
    SheetUserRight->setObjectName(QStringLiteral("SheetUserRight"));
    PageControl1->addTab(SheetUserRight, QStringLiteral("用户权限"));
    BuildUserPage();
    BuildRightsPage();

    FindSimpleFormDialog = new TFindSimpleFormDialog(this);
    // The users table has no status to confirm.
    button_check->setVisible(false);

    DS->OnStateChange = [this](db::DataSource&) { DSStateChange(); };
    // Connected only after both tabs exist: adding the first tab to an empty tab widget already
    // emits currentChanged, which would run the handler in the middle of construction.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { RunGuarded(this, [this] { PageControl1Change(); }); });
}

TUserForm::~TUserForm() {
    // The destroying work runs while the window's parts still live, and
    // nothing taken apart after it reaches the window's handlers.
    DoDestroy();
    // This is a plain callback and not a signal connection, so the disconnect loop below does not
    // reach it and it has to be cleared by hand.
    DS->OnStateChange = nullptr;
    // findChildren searches the whole tree, so nested controls are covered. The lambdas were
    // connected with the window as their context object, which makes it their receiver, and this
    // call removes them as well.
    for (QObject* o : findChildren<QObject*>()) QObject::disconnect(o, nullptr, this, nullptr);
}

void TUserForm::BuildUserPage() {
    auto* page = new QVBoxLayout(SheetUser);
    DBGrid1 = new TQXNDBGrid(SheetUser);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->SetDataSource(DS);
    DBGrid1->SetFieldsData(UserFieldsData());
    DBGrid1->OnApplyCellAttr = [this](TQXNDBGrid*, db::Field* field, QPainter* canvas, TGridDrawState) {
        ApplyRowColor(field, canvas);
    };
    Query->DBNGride = DBGrid1;
    page->addWidget(DBGrid1, 1);

    auto* edits = new QGridLayout;
    Edit_USE_ID = AddField<TQXDBEdit>(SheetUser, edits, 0, 0, "Edit_USE_ID", "用户编号", DS, "USE_ID");
    KeepUpperCase(Edit_USE_ID);
    Edit_USE_NAME = AddField<TQXDBEdit>(SheetUser, edits, 0, 1, "Edit_USE_NAME", "用户姓名", DS, "USE_NAME");
    ComboBox_STOP_RIGHT =
        AddField<TQXDBComboBox>(SheetUser, edits, 1, 0, "ComboBox_STOP_RIGHT", "用户状态", DS, "STOP_RIGHT");
    ComboBox_STOP_RIGHT->setEditable(false);
    ComboBox_STOP_RIGHT->addItems({QStringLiteral("有效"), QStringLiteral("停用")});
    Edit_NOTE = AddField<TQXDBEdit>(SheetUser, edits, 1, 1, "Edit_NOTE", "备注", DS, "NOTE");
    // Grid columns 1 and 3 hold the edits. The label columns get no stretch, and the right-hand
    // edits take two thirds of the spare width.
    edits->setColumnStretch(1, 1);
    edits->setColumnStretch(3, 2);
    page->addLayout(edits);
}

// Nothing is opened here. The group query waits for FormCreate, and the program query waits for a
// chosen group, because its COMPOSE_ID parameter has no value before that.
void TUserForm::BuildRightsPage() {
    SYS_COMPOSE_TABLEQuery = new db::DataSet(this);
    SYS_COMPOSE_TABLEQuery->setObjectName(QStringLiteral("SYS_COMPOSE_TABLEQuery"));
    SYS_COMPOSE_TABLEQuery->SetDatabaseName(DatabaseName());
    SYS_COMPOSE_TABLEQuery->SetSQLText(
        QStringLiteral("SELECT COMPOSE_ID, COMPOSE_NAME FROM SYS_COMPOSE_TABLE ORDER BY COMPOSE_ID"));
    SYS_PROGRAM_TABLEQuery = new db::DataSet(this);
    SYS_PROGRAM_TABLEQuery->setObjectName(QStringLiteral("SYS_PROGRAM_TABLEQuery"));
    SYS_PROGRAM_TABLEQuery->SetDatabaseName(DatabaseName());
    // All columns are fetched because Selection reads the rights columns by names it gets from
    // QXRights::ColumnName; a narrower list would have to include each of them.
    SYS_PROGRAM_TABLEQuery->SetSQLText(
        QStringLiteral("SELECT * FROM SYS_PROGRAM_TABLE WHERE COMPOSE_ID = :COMPOSE_ID ORDER BY PROGRAM_ID"));
    DSProgram = new db::DataSource(this);
    DSProgram->setObjectName(QStringLiteral("DSProgram"));
    DSProgram->SetDataSet(SYS_PROGRAM_TABLEQuery);

    auto* page = new QVBoxLayout(SheetUserRight);
    auto* lists = new QHBoxLayout;
    page->addLayout(lists, 1);

    auto* users = new QVBoxLayout;
    users->addWidget(Caption("用户列表", SheetUserRight));
    // Uses the same DS as the grid on the first page, so there is no second users query to keep in
    // step.
    QXDBListBoxUser = AddList(SheetUserRight, "QXDBListBoxUser", DS, "USE_NAME");
    users->addWidget(QXDBListBoxUser, 1);
    lists->addLayout(users, 1);

    auto* programs = new QVBoxLayout;
    programs->addWidget(Caption("程序组", SheetUserRight));
    QXDBComboBoxCompose = new TQXComboBox(SheetUserRight);
    QXDBComboBoxCompose->setObjectName(QStringLiteral("QXDBComboBoxCompose"));
    QXDBComboBoxCompose->setEditable(false);
    programs->addWidget(QXDBComboBoxCompose);
    programs->addWidget(Caption("程序列表", SheetUserRight));
    QXDBListBoxProgram = AddList(SheetUserRight, "QXDBListBoxProgram", DSProgram, "PROGRAM_NAME");
    programs->addWidget(QXDBListBoxProgram, 1);
    lists->addLayout(programs, 2);

    Panel2 = new QFrame(SheetUserRight);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFrameShape(QFrame::StyledPanel);
    auto* panel = new QVBoxLayout(Panel2);
    auto* buttons = new QHBoxLayout;
    SpeedButton3 = new QPushButton(QStringLiteral("全选"), Panel2);
    SpeedButton3->setObjectName(QStringLiteral("SpeedButton3"));
    SpeedButton4 = new QPushButton(QStringLiteral("反选"), Panel2);
    SpeedButton4->setObjectName(QStringLiteral("SpeedButton4"));
    buttons->addWidget(SpeedButton3);
    buttons->addWidget(SpeedButton4);
    panel->addLayout(buttons);
    auto* group = new QGroupBox(QStringLiteral("权限"), Panel2);
    group->setObjectName(QStringLiteral("GroupBox1"));
    auto* boxes = new QVBoxLayout(group);
    for (int b = 0; b < kBoxCount; ++b) {
        CB[b] = new QCheckBox(QString::fromUtf8(RightBoxes()[b].Caption), group);
        CB[b]->setObjectName(QString::fromLatin1(RightBoxes()[b].Name));
        boxes->addWidget(CB[b]);
        // The index is captured by value, so each box reports its own position in RightBoxes.
        connect(CB[b], &QCheckBox::clicked, this, [this, b](bool checked) { CBClick(b, checked); });
    }
    panel->addWidget(group);
    panel->addStretch(1);
    lists->addWidget(Panel2);

    int n = 0;
    for (const char* line : kHelpLines) {
        QLabel* help = Caption(line, SheetUserRight);
        help->setObjectName(QStringLiteral("Label%1").arg(++n));
        help->setStyleSheet(QStringLiteral("color: red"));
        page->addWidget(help);
    }

    // activated fires only when the user picks an entry. Filling the list and setting the index to
    // -1 in FormCreate therefore do not count as choosing a group.
    connect(QXDBComboBoxCompose, &QComboBox::activated, this, [this] { QXDBComboBoxComposeClick(); });
    connect(QXDBListBoxUser, &TQXDBListBox::RowChosen, this, [this] { QXDBListBoxUserClick(); });
    connect(QXDBListBoxProgram, &TQXDBListBox::RowChosen, this, [this] { QXDBListBoxProgramClick(); });
    connect(SpeedButton3, &QPushButton::clicked, this, [this] { SpeedButton3Click(); });
    connect(SpeedButton4, &QPushButton::clicked, this, [this] { SpeedButton4Click(); });
}

// ---- opening and closing ---------------------------------------------------------------

void TUserForm::FormCreate() {
    TQXDForm::FormCreate();
    FindSimpleFormDialog->SetFields(UserFieldsData());
    FindSimpleFormDialog->AllDataSQL = AllUsersSql();
    m_records->Open();
    SYS_COMPOSE_TABLEQuery->Open();
    // The group's number travels as item data beside its name; Selection and the program query
    // read it back from there.
    for (SYS_COMPOSE_TABLEQuery->First(); !SYS_COMPOSE_TABLEQuery->Eof(); SYS_COMPOSE_TABLEQuery->Next())
        QXDBComboBoxCompose->addItem(SYS_COMPOSE_TABLEQuery->FieldByName(QStringLiteral("COMPOSE_NAME"))->AsString(),
                                     SYS_COMPOSE_TABLEQuery->FieldByName(QStringLiteral("COMPOSE_ID"))->AsInteger());
    // No group is chosen until the user chooses one.
    QXDBComboBoxCompose->setCurrentIndex(-1);
    PageControl1->DataSource1 = DS;
    PageControl1->HookChanging();
    PageControl1->setCurrentWidget(SheetUser);
    // m_rights starts with its panel disabled, so this greys the boxes out until it enables them.
    ShowBoxes();
}

void TUserForm::FormShow() {
    // The window grants itself every right in place of the rights table:
    // who may open it is decided at the menu, who may write at each write.
    Rights.Add = 1;
    Rights.Print = 1;
    TQXDForm::FormShow();
    const QColor edit = QXFun::ColorFromRef(RunContext.EditColor);
    FindSimpleFormDialog->ColorOnFocus = QXFun::ColorFromRef(RunContext.FocusColor);
    FindSimpleFormDialog->ColorNotOnFocus = edit;
    FindSimpleFormDialog->Color = edit;
    // Called directly because showing the window changes no tab, so no signal would set the
    // buttons.
    PageControl1Change();
}

void TUserForm::FormActivate() {
    TQXDForm::FormActivate();
    RunContext.HelpContext = kHelpContext;
}

void TUserForm::FormClose(TCloseAction& action) {
    TQXDForm::FormClose(action);
    // Runs after the base handler whatever action that leaves behind, but not if it throws.
    PurgeDeletedUsers(DatabaseName());
}

// ---- the users page ---------------------------------------------------------------------

void TUserForm::button_addClick() {
    AbortUnlessOpen(Query);
    m_records->Add();
    Adding = true;
    Edit_USE_ID->setFocus(Qt::OtherFocusReason);
}

void TUserForm::button_editClick() {
    AbortUnlessOpen(Query);
    // With no row to edit, the click does nothing and gives no message.
    if (Query->IsEmpty()) return;
    m_records->Edit();
    Adding = false;
    // A user's number never changes once he is stored.
    Edit_USE_ID->setReadOnly(true);
    // Both colours are the browse colour, so the locked edit looks the same whichever of the two
    // applies.
    Edit_USE_ID->SetSwitchColors(DS->BrowseColor, DS->BrowseColor);
    Edit_USE_NAME->setFocus(Qt::OtherFocusReason);
}

void TUserForm::button_deleteClick() {
    AbortUnlessOpen(Query);
    m_records->Delete();
}

void TUserForm::button_saveClick() {
    TQXAppForm::button_saveClick();
    AbortUnlessOpen(Query);
    // Checked after the base handler has run, so the state it leaves behind decides whether there
    // is a row to save.
    if (Query->Editing()) m_records->Save();
}

void TUserForm::button_cancelClick() {
    AbortUnlessOpen(Query);
    m_records->Cancel();
}

void TUserForm::button_findClick() {
    // A dismissed dialog leaves the current list as it is. Otherwise the full list is loaded with
    // no parameters, or the dialog's condition is turned into a query by SearchSql.
    if (!FindSimpleFormDialog->Execute()) return;
    QXFun::SearchWithProgress(*Query, FindSimpleFormDialog->GetAllData()
                                          ? TSqlCondition{AllUsersSql(), {}}
                                          : SearchSql(FindSimpleFormDialog->GetWhere()));
}

void TUserForm::button_printClick() {
    Query->PrintRecords([this] { RepUserPreview(this, *Query); });
}

// moEnter is set in both states; only moUpDn comes and goes with editing.
void TUserForm::DSStateChange() {
    // While a row is being typed the arrows belong to the status list.
    QXChild->Options = Query->Editing() ? TMoveOptions(moEnter) : TMoveOptions(moEnter) | moUpDn;
}

// The field is ignored because the colour belongs to the whole row. The value is read by row
// number, since the row being painted need not be the query's current one. Without a valid row or
// a SYS_USER field the cell keeps the grid's own colours.
void TUserForm::ApplyRowColor(db::Field*, QPainter* canvas) {
    const int row = DBGrid1->PaintingRow();
    const db::Field* sysUser = Query->FindField(QStringLiteral("SYS_USER"));
    if (row < 0 || !sysUser) return;
    if (const auto color = UserRowColor(Query->ValueAt(row, sysUser->Index()).toString())) {
        canvas->setBrush(*color);
        canvas->setPen(DBGrid1->palette().color(QPalette::WindowText));
    }
}

void TUserForm::PageControl1Change() {
    if (PageControl1->currentWidget() == SheetUser) {
        // The users page's buttons as the data source gives them.
        DS->StateChanged();
        return;
    }
    // These actions serve the users query, so they are off while the rights page shows. The branch
    // above undoes this on return by having DS announce its state again, so the buttons fit that
    // state instead of all being switched on.
    for (QAction* a : {button_add, button_edit, button_delete, button_save, button_cancel, button_find, button_print})
        a->setEnabled(false);
}

// ---- the rights page --------------------------------------------------------------------

TRightsSelection TUserForm::Selection() const {
    // A fresh snapshot for each event; whatever is not chosen stays empty, and m_rights has to
    // cope with that.
    TRightsSelection s;
    if (QXDBListBoxUser->HasSelection()) s.UserId = Query->FieldByName(QStringLiteral("USE_ID"))->AsString();
    // The index is tested first because the data of no entry would convert to 0, which would pass
    // for a real group number.
    if (QXDBComboBoxCompose->currentIndex() >= 0) s.GroupId = QXDBComboBoxCompose->currentData().toInt();
    if (QXDBListBoxProgram->HasSelection()) {
        TProgramRow program;
        program.ProgramId = static_cast<int>(SYS_PROGRAM_TABLEQuery->FieldByName(QStringLiteral("PROGRAM_ID"))->AsInteger());
        // Each box position leads through its RightIndex to a column of the program row. Only the
        // exact text "是" counts as offered; an empty or different value gives false.
        for (int b = 0; b < kBoxCount; ++b)
            program.Offers[b] = SYS_PROGRAM_TABLEQuery->FieldByName(QXRights::ColumnName(RightBoxes()[b].RightIndex))
                                    ->AsString() == QStringLiteral("是");
        s.Program = program;
    }
    return s;
}

// Copies one way, from m_rights to the controls. setChecked does not emit clicked, so redrawing
// never comes back as a CBClick.
void TUserForm::ShowBoxes() {
    Panel2->setEnabled(m_rights.PanelEnabled());
    for (int b = 0; b < kBoxCount; ++b) {
        CB[b]->setEnabled(m_rights.Enabled(b));
        CB[b]->setChecked(m_rights.Checked(b));
    }
}

// Qt has already flipped a box by the time its click arrives. If an unticked box is clicked and
// the step leaves Checked at false, ShowBoxes takes the tick off again. This relies on RunGuarded
// returning normally after a refused step.
void TUserForm::RightsStep(const std::function<void()>& step) {
    RunGuarded(this, step);
    ShowBoxes();
}

void TUserForm::QXDBComboBoxComposeClick() {
    RightsStep([this] {
        if (QXDBComboBoxCompose->currentIndex() >= 0) {
            // The program list is reloaded before GroupChosen, which expects it to show the new
            // group's programs already. Selection is called after the reload too, so it cannot
            // pick up a program row of the previous group.
            SYS_PROGRAM_TABLEQuery->Close();
            SYS_PROGRAM_TABLEQuery->SetParam(QStringLiteral("COMPOSE_ID"), QXDBComboBoxCompose->currentData().toInt());
            SYS_PROGRAM_TABLEQuery->Open();
        }
        m_rights.GroupChosen(Selection());
    });
}

void TUserForm::QXDBListBoxUserClick() {
    RightsStep([this] { m_rights.UserClicked(Selection()); });
}

void TUserForm::QXDBListBoxProgramClick() {
    RightsStep([this] { m_rights.ProgramClicked(Selection()); });
}

// checked is the state after the click. Selection is called inside the step, so an error while
// reading the lists is handled like one from the write.
void TUserForm::CBClick(int box, bool checked) {
    RightsStep([this, box, checked] { m_rights.BoxClicked(box, checked, Selection()); });
}

void TUserForm::SpeedButton3Click() {
    RightsStep([this] { m_rights.SelectAll(Selection()); });
}

void TUserForm::SpeedButton4Click() {
    RightsStep([this] { m_rights.Invert(Selection()); });
}
