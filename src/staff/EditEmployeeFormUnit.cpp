/*
 * Edits one employee in a window whose fields are arranged at run time. The constructor creates
 * the controls listed by EmployeeLayout and connects their pickers; FormShow then lets
 * LayoutFields place them according to the rows of FieldsQuery, and only afterwards starts an add
 * or edit. The opener therefore has to set the queries, department and flags between construction
 * and showing. CheckData is shared with the employee query, so the pointer to this window's number
 * edit that is put into it must be withdrawn before the window goes.
 */
#include "EditEmployeeFormUnit.h"

#include "EmployeeLayoutUnit.h"
#include "StaffServices.h"

#include "core/PickListTables.h"
#include "core/QXFun.h"
#include "core/QXFunTrees.h"
#include "core/QXQueryUnit.h"
#include "core/RunContext.h"
#include "framework/lists/RecordPickersUnit.h"
#include "framework/controls/QX3DLABELUnit.h"
#include "framework/controls/QXEditUnit.h"
#include "framework/controls/QXPanelUnit.h"
#include "framework/slots/SlotPanelUnit.h"

#include "platform/db/DataSet.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using EmployeeLayout::TControlKind;

namespace {

// Maps the layout's control kinds to the slot panel's. A kind without a case of its own ends up as
// a text control.
TSlotPanel::TKind PanelKind(TControlKind kind) {
    switch (kind) {
    case TControlKind::Text: return TSlotPanel::TKind::Text;
    case TControlKind::Number: return TSlotPanel::TKind::Number;
    case TControlKind::DateButton: return TSlotPanel::TKind::DateButton;
    case TControlKind::PickListButton: return TSlotPanel::TKind::PickList;
    }
    return TSlotPanel::TKind::Text;
}

// The column name also yields the control's name through ButtonEditName, so DateColumn(2),
// "EMPLOYEE_DATE_FIELD2", leads to both the field and its edit.
QString DateColumn(int n) { return QStringLiteral("EMPLOYEE_DATE_FIELD%1").arg(n); }
QString TextColumn(int n) { return QStringLiteral("EMPLOYEE_TEXT_FIELD%1").arg(n); }

}  // namespace

TEditEmployeeForm::TEditEmployeeForm(QWidget* owner) : TQXBasePopEditShowForm(owner) {
    setObjectName(QStringLiteral("EditEmployeeForm"));
    setWindowTitle(QStringLiteral("员工资料录入编辑窗口"));
    setWindowFlags(OwnedWindowType(owner) | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    constexpr int kFieldHeight = 146;
    constexpr int kButtonHeight = 72;
    // The height comes to 32 + 146 + 72 = 250, which leaves 32 for the record band above the two
    // fixed panels.
    setFixedSize(807, 32 + kFieldHeight + kButtonHeight);
    Label_Dept = AddRecordBand(this, static_cast<QVBoxLayout*>(layout()), Panel_Top);
    Label_Dept->setObjectName(QStringLiteral("Label_Dept"));
    Panel1->setFixedHeight(kFieldHeight);
    Panel2->setFixedHeight(kButtonHeight);

    // The panel and its controls have to exist before the FieldControl calls below, which look
    // them up by name.
    m_panel = std::make_unique<TSlotPanel>(Panel1, DS, EmployeeLayout::EditProfile());
    for (const EmployeeLayout::TControlSpec& s : EmployeeLayout::FieldControls())
        m_panel->AddControl(s.Name, s.Field, PanelKind(s.Kind));
    // These casts are unchecked: they hold only while the layout table gives the three names a
    // kind that is built as a TQXDBEdit.
    QXDBEdit_EMPLOYEE_ID = static_cast<TQXDBEdit*>(FieldControl(QLatin1String(EmployeeLayout::kNumberEdit)));
    QXDBEdit_EMPLOYEE_NAME = static_cast<TQXDBEdit*>(FieldControl(QLatin1String(EmployeeLayout::kNameEdit)));
    QXDBEdit_EMPLOYEE_TEXT_NOTE = static_cast<TQXDBEdit*>(FieldControl(QLatin1String(EmployeeLayout::kNoteEdit)));

    // Drawn in two rows; print and confirm are never shown.
    PlaceButtons(Panel2,
                 {{Button_add, 216, 9}, {button_edit, 291, 9}, {button_delete, 366, 9}, {button_save, 441, 9},
                  {button_cancel, 516, 9}, {button1_first, 216, 36}, {button1_prior, 291, 36},
                  {button1_next, 366, 36}, {button1_last, 441, 36}, {button_close, 516, 36}},
                 75);
    button_Ok->setText(QStringLiteral("审核[F3]"));
    for (QPushButton* b : {Button_Print, button_Ok}) b->hide();
    // The data source drops its pointers to the two hidden buttons.
    DS->Button_Print = nullptr;
    DS->Button_Check = nullptr;

    // The order number: generated when a row is added, never a tab stop.
    Label_Order = new QLabel(QStringLiteral("排列序号"), Panel2);
    Label_Order->setObjectName(QStringLiteral("Label_Order"));
    QXDBEdit_EMPLOYEE_ORDER_ID = new TQXDBEdit(Panel2);
    QXDBEdit_EMPLOYEE_ORDER_ID->setObjectName(QStringLiteral("QXDBEdit_EMPLOYEE_ORDER_ID"));
    QXDBEdit_EMPLOYEE_ORDER_ID->setEditType(etInteger);
    QXDBEdit_EMPLOYEE_ORDER_ID->setMaxLength(8);
    QXDBEdit_EMPLOYEE_ORDER_ID->setGeometry(62, 2, 135, 20);
    QXDBEdit_EMPLOYEE_ORDER_ID->setFocusPolicy(Qt::ClickFocus);
    QXDBEdit_EMPLOYEE_ORDER_ID->setDataSource(DS);
    QXDBEdit_EMPLOYEE_ORDER_ID->setDataField(QStringLiteral("EMPLOYEE_ORDER_ID"));
    // The caption is right-aligned against x = 60, just left of the edit at 62, whatever the font.
    // With a text width of 48 the label is 50 wide and starts at 10.
    const int width = Label_Order->fontMetrics().horizontalAdvance(Label_Order->text()) + 2;
    Label_Order->setGeometry(60 - width, 6, width, qMax(12, Label_Order->fontMetrics().height()));

    // Number and name are bound here, independent of the configured rows; further bindings are
    // made in LayoutFields.
    m_panel->Bind(QLatin1String(EmployeeLayout::kNumberEdit));
    m_panel->Bind(QLatin1String(EmployeeLayout::kNameEdit));

    // Each handler captures n by value, because the loop variable is gone by the time a button is
    // pressed.
    for (int n = 1; n <= 4; ++n) {
        auto* e = static_cast<TQXDBComboEdit*>(FieldControl(SlotLayout::ButtonEditName(DateColumn(n))));
        e->OnButtonClick = [this, n](QObject*) { RunGuarded(this, [this, n] { DateFieldButtonClick(n); }); };
        e->OnSelect = [this, n](QObject*, bool& keep) { RunGuarded(this, [&] { DateFieldSelect(n, keep); }); };
    }
    for (int n = 1; n <= EmployeeLayout::kTextColumns; ++n) {
        auto* e = static_cast<TQXDBComboEdit*>(FieldControl(SlotLayout::ButtonEditName(TextColumn(n))));
        // The button ignores the result of the pick; only the OnSelect handler below uses it, to
        // decide whether the focus stays.
        e->OnButtonClick = [this, n](QObject*) { RunGuarded(this, [this, n] { PickTextFieldValue(n); }); };
        e->OnSelect = [this, n](QObject*, bool& keep) {
            RunGuarded(this, [&] { keep = PickTextFieldValue(n); });
        };
    }
}

// Covers a window destroyed without FormClose. The destructor is defined here because unique_ptr
// needs the complete TSlotPanel, which the header only declares.
TEditEmployeeForm::~TEditEmployeeForm() { WithdrawFocusControl(); }

QWidget* TEditEmployeeForm::FieldControl(const QString& name) const { return m_panel->Control(name); }
QLabel* TEditEmployeeForm::SlotLabel(int slot) const { return m_panel->Label(slot); }
QWidget* TEditEmployeeForm::SlotControl(int slot) const { return m_panel->SlotControl(slot); }
const SlotLayout::TLayoutResult& TEditEmployeeForm::Layout() const { return m_panel->Layout(); }

void TEditEmployeeForm::FormCreate() {
    TQXBasePopEditShowForm::FormCreate();
    QXChild->RestoreTop = 160;
}

// The order matters: the check list has to be there before Button_addClick puts the number edit
// into its first entry, and the fields have to be placed before one of them takes the focus.
void TEditEmployeeForm::FormShow() {
    TQXBasePopEditShowForm::FormShow();
    move(x(), 50);
    // An opener that hands no list of its own works on its query's.
    if (CheckData.empty() && DataSet) CheckData = DataSet->CheckData();
    LayoutFields();
    ShowRowDept(true);
    // Either runs whether or not its button is enabled.
    if (AddOnShow) Button_addClick();
    else if (EditOnShow) button_editClick();
    if (RecordPickers::Editing(DataSet)) QXDBEdit_EMPLOYEE_ID->setFocus(Qt::OtherFocusReason);
}

void TEditEmployeeForm::FormClose(TCloseAction& action) {
    TQXBasePopEditShowForm::FormClose(action);
    // Done at closing as well as in the destructor, since the window object may live on while the
    // query's checks are used elsewhere.
    WithdrawFocusControl();
}

void TEditEmployeeForm::WithdrawFocusControl() { RecordPickers::WithdrawFocusControl(CheckData, QXDBEdit_EMPLOYEE_ID); }

// The path stays empty when there is no row, no COMPANY_ID field or no value in it, or when
// GetCompanyPath finds nothing. On opening, DeptPath then stands in; after a move through the list
// the band is left blank, so it does not show a department the row does not have.
void TEditEmployeeForm::ShowRowDept(bool fallBack) {
    QString path;
    if (DataSet && DataSet->Active() && !DataSet->IsEmpty())
        if (const db::Field* f = DataSet->FindField(QStringLiteral("COMPANY_ID")))
            if (!f->AsString().isEmpty()) path = QXFun::GetCompanyPath(f->AsString());
    if (path.isEmpty() && fallBack) path = DeptPath;
    SetBandText(Label_Dept, path);
}

// ---- commands ------------------------------------------------------------------------

void TEditEmployeeForm::Button_addClick() {
    if (!DataSet || !DataSet->Active()) return;
    TQXBasePopEditShowForm::Button_addClick();
    // The inherited command may end without a new row; writing the department then would hit a
    // dataset that is not being edited.
    if (!RecordPickers::Editing(DataSet)) return;
    SetBandText(Label_Dept, DeptPath);
    // COMPANY_ID is required of the dataset, while COMPANY_DEPT_NAME is filled only if the query
    // has such a column.
    DataSet->FieldByName(QStringLiteral("COMPANY_ID"))->SetAsString(DeptId);
    if (db::Field* name = DataSet->FindField(QStringLiteral("COMPANY_DEPT_NAME"))) name->SetAsString(DeptPath);
    // Lets the first check, number uniqueness, send the focus to this edit; WithdrawFocusControl
    // takes it back.
    if (!CheckData.empty()) CheckData[0].FocusControl = QXDBEdit_EMPLOYEE_ID;
    QXDBEdit_EMPLOYEE_ID->setFocus(Qt::OtherFocusReason);
}

void TEditEmployeeForm::button_editClick() {
    TQXBasePopEditShowForm::button_editClick();
    QXDBEdit_EMPLOYEE_ID->setFocus(Qt::OtherFocusReason);
}

// A blank number or name stops the save before the inherited command runs. When nothing is being
// edited the test is skipped and the inherited command decides.
void TEditEmployeeForm::button_saveClick() {
    if (RecordPickers::Editing(DataSet) &&
        RecordPickers::RefuseBlank({{QXDBEdit_EMPLOYEE_ID, RunContext.EmployeeIdCaption},
                                    {QXDBEdit_EMPLOYEE_NAME, RunContext.EmployeeNameCaption}}))
        return;
    TQXBasePopEditShowForm::button_saveClick();
}

// As in the three commands after it, the move comes first, so the band is read from the new row.
void TEditEmployeeForm::button1_firstClick() {
    TQXBasePopEditShowForm::button1_firstClick();
    ShowRowDept(false);
}

void TEditEmployeeForm::button1_priorClick() {
    TQXBasePopEditShowForm::button1_priorClick();
    ShowRowDept(false);
}

void TEditEmployeeForm::button1_nextClick() {
    TQXBasePopEditShowForm::button1_nextClick();
    ShowRowDept(false);
}

void TEditEmployeeForm::button1_lastClick() {
    TQXBasePopEditShowForm::button1_lastClick();
    ShowRowDept(false);
}

// ---- pickers ---------------------------------------------------------------------------

void TEditEmployeeForm::DateFieldButtonClick(int n) {
    // The same n selects the edit and the column it writes, so the two cannot drift apart.
    RecordPickers::PickDateByButton(DataSet,
                                    static_cast<QLineEdit*>(FieldControl(SlotLayout::ButtonEditName(DateColumn(n)))),
                                    DateColumn(n), RunContext.Today);
}

void TEditEmployeeForm::DateFieldSelect(int n, bool& keepFocus) {
    RecordPickers::PickDateBySelect(DataSet,
                                    static_cast<QLineEdit*>(FieldControl(SlotLayout::ButtonEditName(DateColumn(n)))),
                                    DateColumn(n), RunContext.Today, keepFocus);
}

bool TEditEmployeeForm::PickTextFieldValue(int n) {
    // A number out of range has no column or pick list; false lets the focus move on.
    if (n < 1 || n > EmployeeLayout::kTextColumns) return false;
    return RecordPickers::PickListValue(DataSet, TextColumn(n), StaffCaptions::TextCaption(n),
                                        TextFieldPickList(TTextFieldKind::Employee, n).Table);
}

// Rebuilds the arrangement from the start: the panel and its rows are reset, then filled either
// with the minimal set, when no configuration is available, or from each row of FieldsQuery in
// order. Both ways end in TidyLayout.
void TEditEmployeeForm::LayoutFields() {
    m_panel->Start();
    const SlotLayout::TNamedPlaces& named = EmployeeLayout::NamedPlaces();
    SlotLayout::StartLayout(m_panel->Rows(), named);
    db::DataSet* q = FieldsQuery;
    const bool empty = !q || !q->Active() || q->IsEmpty();
    if (empty) {
        SlotLayout::PlaceMinimal(m_panel->Rows(), named);
        m_panel->Bind(QLatin1String(EmployeeLayout::kNoteEdit));
    } else {
        // A column missing from the query reads as empty text, so it does not stop the layout.
        auto text = [q](const char* column) {
            const db::Field* f = q->FindField(QLatin1String(column));
            return f ? f->AsString() : QString();
        };
        // This moves the opener's own dataset and leaves it at the end, so the opener cannot rely
        // on its position afterwards.
        for (q->First(); !q->Eof(); q->Next()) {
            const QString column = text("FIELD_NAME");
            const QString caption = text("FIELD_DISPLAY_NAME");
            // Columns with a named place are handled first; the same row then goes to
            // PlaceFieldControl with its slot number read from FIELD_ORDER.
            m_panel->Bind(SlotLayout::PlaceByName(m_panel->Rows(), named, column, caption));
            PlaceFieldControl(column, text("FIELD_FIND_TYPE"), QXFun::MoneyTextToFloat(text("FIELD_ORDER")), caption);
        }
    }
    TidyLayout();
}

QWidget* TEditEmployeeForm::PlaceWith(SlotLayout::TPlacer placer, const QString& column, const QString& findType,
                                      double slot, const QString& caption) {
    // Supplies the employee catalogue, the one part of a placement that the caller does not pass
    // in.
    return m_panel->Place(EmployeeLayout::Catalogue(), placer, column, findType, slot, caption);
}

void TEditEmployeeForm::TidyLayout() {
    // Tidy returns the last field, or null if there is none. In that case the first button gets no
    // predecessor and the chain starts with it; otherwise the tab order runs from the last field
    // to Button_add and on to button_close. The hidden print and confirm buttons are left out.
    QWidget* previous = m_panel->Tidy();
    // The buttons follow the last field in the focus chain.
    for (QPushButton* b : {Button_add, button_edit, button_delete, button_save, button_cancel, button1_first,
                           button1_prior, button1_next, button1_last, button_close}) {
        if (previous) QWidget::setTabOrder(previous, b);
        previous = b;
    }
}
