/*
 * Lays out the entry boxes of a reminder, runs their pickers, and holds the status, rights and
 * painting helpers that work on a reminder dataset. A handler first asks whether the row is being
 * edited, lets the user pick, writes the value into the query's field and then moves the focus on.
 * The boxes read through the data source while the handlers write through the query, so Bind must
 * connect both before the panel is used. The status change runs from the rights check through the
 * dialog to the verification of the record.
 */
#include "ReminderEntryUnit.h"

#include "ReminderRules.h"
#include "core/QXDataSourceUnit.h"
#include "core/QXFun.h"
#include "core/QXQueryUnit.h"
#include "core/RunContext.h"
#include "framework/controls/CaptionedBoxUnit.h"
#include "framework/controls/QXEditUnit.h"
#include "framework/forms/FormUnit.h"
#include "framework/lists/EmployeeChooserUnit.h"
#include "framework/lists/RecordPickersUnit.h"
#include "framework/search/SetStatusFormUnit.h"

#include "framework/grid/QXNDBGridUnit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace {

constexpr int kRowHeight = 20;

// Creates one captioned box of the given class; its label is named after the field, for instance
// Label_NOTE, so it can be found by that name.
template <class Box>
Box* Place(QFrame* panel, const QString& name, const QString& caption, const QString& field, int left, int top,
           int width) {
    return PlaceCaptionedBox<Box>(panel, name, caption, field, left, top, width, {50, 2, kRowHeight},
                                  QStringLiteral("Label_") + field);
}

}  // namespace

TReminderEntryPanel::TReminderEntryPanel(QWidget* parent, const QString& outcomeTable)
    : QFrame(parent), m_outcomeTable(outcomeTable) {
    setObjectName(QStringLiteral("Panel_Entry"));
    // Three rows start at 6, 26 and 46; the last one ends at 66, which leaves 4 below it. A
    // further row needs a larger height.
    setFixedHeight(70);
    QXDBComboEdit14 = Place<TQXDBComboEdit>(this, QStringLiteral("QXDBComboEdit14"), QStringLiteral("提醒日期"),
                                            QStringLiteral("AWAKE_DATE"), 54, 6, 160);
    QXDBComboEdit15 = Place<TQXDBComboEdit>(this, QStringLiteral("QXDBComboEdit15"), QStringLiteral("提醒内容"),
                                            QStringLiteral("AWAKE_NAME"), 276, 6, 393);
    QXDBComboEdit11 = Place<TQXDBComboEdit>(this, QStringLiteral("QXDBComboEdit11"), QStringLiteral("提醒人员"),
                                            QStringLiteral("AWAKE_EMPLOYEE_NAME"), 54, 26, 160);
    QXDBComboEdit1 = Place<TQXDBComboEdit>(this, QStringLiteral("QXDBComboEdit1"), QStringLiteral("处理结果"),
                                           QStringLiteral("AWAKE_RESULT"), 276, 26, 393);
    QXDBEdit18 = Place<TQXDBEdit>(this, QStringLiteral("QXDBEdit18"), QStringLiteral("备注"), QStringLiteral("NOTE"),
                                  54, 46, 615);
    // Only phrases of their pick lists enter these two.
    QXDBComboEdit15->setDirectInput(false);
    QXDBComboEdit1->setDirectInput(false);
    // Each call puts the second box directly after the first, so the pairs have to form one chain
    // in this sequence.
    setTabOrder(QXDBComboEdit14, QXDBComboEdit15);
    setTabOrder(QXDBComboEdit15, QXDBComboEdit11);
    setTabOrder(QXDBComboEdit11, QXDBComboEdit1);
    setTabOrder(QXDBComboEdit1, QXDBEdit18);

    // Turns a member function into a callback that drops the sender and runs inside RunGuarded.
    auto guarded = [this](void (TReminderEntryPanel::*handler)()) {
        return [this, handler](QObject*) { RunGuarded(this, [this, handler] { (this->*handler)(); }); };
    };
    // The inner lambda captures by reference so that the handler's change of `keep` reaches the
    // box. That relies on RunGuarded calling it before it returns.
    auto guardedSelect = [this](void (TReminderEntryPanel::*handler)(bool&)) {
        return [this, handler](QObject*, bool& keep) { RunGuarded(this, [&] { (this->*handler)(keep); }); };
    };
    QXDBComboEdit14->OnButtonClick = guarded(&TReminderEntryPanel::DateButtonClick);
    QXDBComboEdit14->OnSelect = guardedSelect(&TReminderEntryPanel::DateSelect);
    QXDBComboEdit15->OnButtonClick = guarded(&TReminderEntryPanel::NameButtonClick);
    QXDBComboEdit15->OnSelect = guardedSelect(&TReminderEntryPanel::NameSelect);
    // The employee box gets no OnSelect: a typed name is left as it is, and only the button opens
    // the chooser.
    QXDBComboEdit11->OnButtonClick = guarded(&TReminderEntryPanel::EmployeeButtonClick);
    QXDBComboEdit1->OnButtonClick = guarded(&TReminderEntryPanel::ResultButtonClick);
    QXDBComboEdit1->OnSelect = guardedSelect(&TReminderEntryPanel::ResultSelect);
}

// Both arguments must stand for the same row, since a picked value is written through `query` and
// shown through `source`. The query is held in a QPointer, which turns null when the query is
// destroyed.
void TReminderEntryPanel::Bind(TQXQuery* query, TQXDataSource* source) {
    m_query = query;
    QXDBComboEdit14->setDataSource(source);
    QXDBComboEdit15->setDataSource(source);
    QXDBComboEdit11->setDataSource(source);
    QXDBComboEdit1->setDataSource(source);
    QXDBEdit18->setDataSource(source);
}

bool TReminderEntryPanel::Editing() const { return RecordPickers::Editing(m_query); }

// Starts from the date text in the box. It does not ask Editing itself, so a caller must do that
// before the field is written.
bool TReminderEntryPanel::PickDate() {
    const QString date = QXFun::PickDate(QXDBComboEdit14->text(), RunContext.Today);
    if (date.isEmpty()) return false;
    m_query->FieldByName(QStringLiteral("AWAKE_DATE"))->SetAsString(date);
    return true;
}

void TReminderEntryPanel::DateButtonClick() {
    if (!Editing()) return;
    PickDate();
    // On to the content, whether a date was picked or not.
    QXDBComboEdit15->setFocus(Qt::OtherFocusReason);
}

// A date text that passes the check leaves keepFocus alone. Otherwise the picker opens; a picked
// date moves the focus to the content, and a cancelled picker leaves it in the date box.
void TReminderEntryPanel::DateSelect(bool& keepFocus) {
    if (!Editing()) return;
    if (QXFun::CheckDateText(QXDBComboEdit14->text().trimmed(), QStringLiteral("日期"))) return;
    keepFocus = true;
    if (PickDate()) QXDBComboEdit15->setFocus(Qt::OtherFocusReason);
}

// PickListValue reports the opposite of what the callers want, hence the negation. False also
// covers a row that is not being edited, so the callers then leave the focus where it is.
bool TReminderEntryPanel::PickPhrase(const QString& column, const QString& caption, const QString& table) {
    if (!Editing()) return false;
    return !RecordPickers::PickListValue(m_query, column, caption, table);
}

void TReminderEntryPanel::NameButtonClick() {
    if (PickPhrase(QStringLiteral("AWAKE_NAME"), QStringLiteral("提醒内容"),
                   QStringLiteral("QX_CLIENT_AWAKE_NAME_TABLE")))
        QXDBComboEdit11->setFocus(Qt::OtherFocusReason);
}

// Only an empty box opens the list. keepFocus is set before the pick, so closing the list without
// a phrase keeps the user in the box.
void TReminderEntryPanel::NameSelect(bool& keepFocus) {
    if (!Editing() || !QXDBComboEdit15->text().trimmed().isEmpty()) return;
    keepFocus = true;
    NameButtonClick();
}

// Without a picker set, the button does nothing. The panel does not own the picker, which must
// live as long as the button can be used.
void TReminderEntryPanel::EmployeeButtonClick() {
    if (!Editing() || !m_employeePicker) return;
    QString name;
    if (!m_employeePicker->ChooseEmployee(name)) return;
    m_query->FieldByName(QStringLiteral("AWAKE_EMPLOYEE_NAME"))->SetAsString(name);
    QXDBComboEdit1->setFocus(Qt::OtherFocusReason);
}

// The outcome list differs by window, so its table comes from the constructor, while the content
// list is fixed.
void TReminderEntryPanel::ResultButtonClick() {
    if (PickPhrase(QStringLiteral("AWAKE_RESULT"), QStringLiteral("处理结果"), m_outcomeTable))
        QXDBEdit18->setFocus(Qt::OtherFocusReason);
}

void TReminderEntryPanel::ResultSelect(bool& keepFocus) {
    if (!Editing() || !QXDBComboEdit1->text().trimmed().isEmpty()) return;
    keepFocus = true;
    ResultButtonClick();
}

QString ChooseReminderStatus(QWidget* owner, const std::function<void(TSetStatusForm*)>& beforeShow) {
    TSetStatusForm dialog(owner);
    dialog.QXComboBox1->addItems({QString::fromUtf8(ReminderRules::kValid), QString::fromUtf8(ReminderRules::kVoid)});
    // With nothing preselected, OK without a choice yields an empty text, which
    // ChangeReminderStatus treats like a cancel.
    dialog.QXComboBox1->setCurrentIndex(-1);
    // This has to run before exec, which blocks until the dialog is closed.
    if (beforeShow) beforeShow(&dialog);
    QXFun::ForceFocus(&dialog);
    if (dialog.exec() != QDialog::Accepted) return QString();
    return dialog.QXComboBox1->currentText().trimmed();
}

// A null, closed or empty dataset counts as an empty list, for which the rule allows the change
// without a prompt. Callers that need a record must check for one themselves, as
// ChangeReminderStatus does.
bool MayChangeReminder(const TQXRights& rights, const db::DataSet* reminders, const char* refusal) {
    const bool empty = !reminders || !reminders->Active() || reminders->IsEmpty();
    const QString creator = empty ? QString() : reminders->FieldByName(QStringLiteral("CREATE_NAME"))->AsString();
    if (ReminderRules::MayChange(rights, creator, RunContext.UserName, empty)) return true;
    QXFun::ShowPrompt(QString::fromUtf8(refusal));
    return false;
}

// Reads the values at the row being painted, not at the current record, so painting never moves
// the dataset's position. `reminders` must not be null; a negative row or a missing column leaves
// the painter as it is.
void PaintReminderRow(const TQXNDBGrid* grid, const db::DataSet* reminders, QPainter* canvas, int state) {
    const int row = grid->PaintingRow();
    const db::Field* status = reminders->FindField(QStringLiteral("STATUS"));
    const db::Field* date = reminders->FindField(QStringLiteral("AWAKE_DATE"));
    if (row < 0 || !status || !date) return;
    // Today by the clock, at every paint.
    const ReminderRules::TRowColour colour =
        ReminderRules::RowColour(reminders->ValueAt(row, status->Index()).toString(),
                                 reminders->ValueAt(row, date->Index()).toString(), Now().date(), state & gdSelected);
    // An invalid colour means that the brush or pen the grid has set stays in force.
    if (colour.Background.isValid()) canvas->setBrush(colour.Background);
    if (colour.Text.isValid()) canvas->setPen(colour.Text);
}

void ChangeReminderStatus(QWidget* owner, const TQXRights& rights, TQXQuery* reminders,
                          const std::function<void(TSetStatusForm*)>& beforeShow) {
    if (!reminders || !reminders->Active() || reminders->IsEmpty()) return;
    // The right is checked before the dialog opens, so a user who is refused is not asked for a
    // status first.
    if (!MayChangeReminder(rights, reminders, ReminderRules::kRefuseEdit)) return;
    const QString chosen = ChooseReminderStatus(owner, beforeShow);
    if (chosen.isEmpty() || chosen == reminders->FieldByName(QStringLiteral("STATUS"))->AsString()) return;
    // The dialog may have stood open past midnight, so the day is refreshed after it and before
    // the record is verified.
    RefreshToday();
    reminders->VerifyRecord(chosen);
}

// A width of 0 leaves the label at its natural size. The label belongs to `parent`.
QLabel* AddTopLabel(QWidget* parent, QHBoxLayout* row, const QString& name, const QString& text, int width) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    if (width > 0) label->setFixedWidth(width);
    row->addWidget(label);
    return label;
}

// The two returned labels start empty, for the caller to fill, and belong to the bar. The number
// has a fixed width of 160 so that the name always starts at the same place; the stretch keeps
// everything to the left.
TClientBar AddClientBar(QWidget* parent, QVBoxLayout* column) {
    auto* top = new QFrame(parent);
    top->setObjectName(QStringLiteral("Panel_Top"));
    auto* row = new QHBoxLayout(top);
    row->setContentsMargins(6, 2, 6, 2);
    AddTopLabel(top, row, QStringLiteral("Label1"), QStringLiteral("客户编号:"), 0);
    QLabel* id = AddTopLabel(top, row, QStringLiteral("Label_ClientId"), QString(), 160);
    AddTopLabel(top, row, QStringLiteral("Label2"), QStringLiteral("客户名称:"), 0);
    QLabel* name = AddTopLabel(top, row, QStringLiteral("Label_ClientName"), QString(), 0);
    row->addStretch(1);
    column->addWidget(top);
    return {id, name};
}
