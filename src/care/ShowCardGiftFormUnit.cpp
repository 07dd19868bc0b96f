/*
 * Lists the gift records of one client and lets them be added, edited and given a status in place.
 * The caller fills ClientRecordId, ClientNumber, ClientName and EmployeePicker before showing the
 * window, because FormShow copies them into the labels, the entry panel and the query's parameter.
 * The constructor lays out the controls, FormCreate sets up table, columns, checks and numbering,
 * and FormShow opens the list. The add and edit commands refresh the day, let the base window
 * start the record and then place the focus.
 */
#include "ShowCardGiftFormUnit.h"

#include "GiftEntryUnit.h"
#include "GiftRules.h"
#include "ReminderEntryUnit.h"

#include "core/DMUnit.h"
#include "core/QXFun.h"
#include "core/RunContext.h"
#include "core/SettingTablesUnit.h"
#include "framework/controls/QXEditUnit.h"
#include "framework/grid/QXNDBGridUnit.h"
#include "framework/search/SetStatusFormUnit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The single placeholder takes ClientRecordId. CLIENT_RECORD_ID is selected although the client is
// fixed, because button_addClick writes that field on each new record.
const char* const kStatement =
    "SELECT STATUS, GIFT_ID, GIFT_DATE, GIFT_NAME, GIFT_PRICE, GIFT_NUMBER, GIFT_MONEY, GIFT_EMPLOYEE_NAME, NOTE, "
    "VERIFY_NAME, VERIFY_DATE, EDIT_NAME, EDIT_DATE, CREATE_NAME, CREATE_DATE, CLIENT_RECORD_ID "
    "FROM QX_CLIENT_GIFT_TABLE WHERE CLIENT_RECORD_ID = ? ORDER BY GIFT_DATE,GIFT_ID";

}  // namespace

TShowCardGiftForm::TShowCardGiftForm(QWidget* owner) : TQXAppPopForm(owner) {
    setObjectName(QStringLiteral("ShowCardGiftForm"));
    setWindowTitle(QStringLiteral("客户礼品赠送管理窗口"));
    setFixedSize(689, 400);
    auto* top = new QFrame(this);
    auto* row = new QHBoxLayout(top);
    row->setContentsMargins(6, 2, 6, 2);
    AddTopLabel(top, row, QStringLiteral("Label_NumberCaption"), QStringLiteral("客户编号:"));
    Label_Number = AddTopLabel(top, row, QStringLiteral("Label_Number"));
    row->addSpacing(20);
    AddTopLabel(top, row, QStringLiteral("Label_NameCaption"), QStringLiteral("客户名称:"));
    Label_Name = AddTopLabel(top, row, QStringLiteral("Label_Name"));
    row->addStretch(1);
    Entry = new TGiftEntryPanel(this);
    Entry->Bind(Query, DS);
    // The two inserts run in this order so that the client labels come first, the entry boxes
    // second and the base window's own controls below them.
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    layout->insertWidget(0, top);
    layout->insertWidget(1, Entry);

    button_Ok->setText(QStringLiteral("审核"));
    button_find->setVisible(false);
    button_find->setEnabled(false);
    Button_Print->setVisible(false);
    Button_Print->setEnabled(false);
    // The OK button acts as the status button here, so the data source switches it in the role of
    // its Button_New. The other two roles are left without a button.
    DS->Button_New = button_Ok;
    DS->Button_Check = nullptr;
    DS->Button_Find = nullptr;
    DBGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Colours a row by its own status. The value is read at the row being painted, not at the
    // current record, and the selected state is passed on because it takes part in the choice. A
    // colour that is not valid leaves the canvas as the grid prepared it.
    DBGrid->OnApplyCellAttr = [this](TQXNDBGrid*, db::Field*, QPainter* canvas, TGridDrawState state) {
        const int row = DBGrid->PaintingRow();
        const db::Field* status = Query->FindField(QStringLiteral("STATUS"));
        if (row < 0 || !status) return;
        const GiftRules::TRowColour colour =
            GiftRules::ClientRowColour(Query->ValueAt(row, status->Index()).toString(), state & gdSelected);
        if (colour.Background.isValid()) canvas->setBrush(colour.Background);
        if (colour.Text.isValid()) canvas->setPen(colour.Text);
    };
}

TShowCardGiftForm::~TShowCardGiftForm() = default;

void TShowCardGiftForm::FormCreate() {
    TQXAppPopForm::FormCreate();
    GroupCaption = QString::fromUtf8(GiftRules::kGroup);
    ProgramCaption = QString::fromUtf8(GiftRules::kProgram);
    Query->SetDatabaseName(QString::fromLatin1(kDatabaseName));
    Query->SetTableName(QStringLiteral("QX_CLIENT_GIFT_TABLE"));
    GiftRules::SetStatements(UpdateSQL1);
    const TFieldsDataArray columns = GiftRules::ClientColumns();
    Query->SetFieldsData(columns);
    DBGrid->SetFieldsData(columns);
    Query->SetCheckData(GiftRules::Checks());
    Query->ActiveStatus = true;
    for (const QString& status : GiftRules::EditAllowedStatuses()) Query->SetStatusEditValue(status);
    // Read once, so the insert data and the first focused box agree for the life of the window; a
    // setting changed meanwhile is not noticed here.
    AutoNumbering = IsSettingOn(QString::fromUtf8(GiftRules::kProgram));
    DBGrid->FormName = QStringLiteral("ShowCardGiftForm");
    DBGrid->LayoutTable = QStringLiteral("SYS_SHOW_CLIENT_GIFT_TABLE");
    DBGrid->DataBaseName = QString::fromLatin1(kDatabaseName);
    DBGrid->UserId = RunContext.UserId;
}

void TShowCardGiftForm::FormShow() {
    TQXAppPopForm::FormShow();
    // Handed over only now because the caller sets the picker after construction.
    Entry->SetEmployeePicker(EmployeePicker);
    Query->SetInsertData(GiftRules::Inserts(AutoNumbering));
    Query->SetEditData(GiftRules::Edits());
    Label_Number->setText(ClientNumber);
    Label_Name->setText(ClientName);
    Query->CloseQuery();
    Query->SetSQLText(QString::fromLatin1(kStatement));
    Query->SetParams({ClientRecordId});
    Query->OpenQuery();
}

// With automatic numbering the cursor skips QXDBEdit1 and starts in QXDBComboEdit1.
void TShowCardGiftForm::FocusFirstBox() {
    if (AutoNumbering) Entry->QXDBComboEdit1->setFocus(Qt::OtherFocusReason);
    else Entry->QXDBEdit1->setFocus(Qt::OtherFocusReason);
}

// The order matters: the day is refreshed before the insert data is built, the base then starts
// the record with that data, and only then is there a new record to take the client's identifier.
void TShowCardGiftForm::button_addClick() {
    RefreshToday();
    Query->SetInsertData(GiftRules::Inserts(AutoNumbering));
    TQXAppPopForm::button_addClick();
    // Every record of this window is the client's.
    Query->FieldByName(QStringLiteral("CLIENT_RECORD_ID"))->SetAsString(ClientRecordId);
    FocusFirstBox();
}

void TShowCardGiftForm::button_editClick() {
    RefreshToday();
    TQXAppPopForm::button_editClick();
    FocusFirstBox();
}

// OK does not choose a record and close here; it runs the status change on the current query.
// OnStatusDialog is passed on as it stands, and is empty unless somebody has set it.
void TShowCardGiftForm::button_OkClick() { ChangeGiftStatus(this, Query, nullptr, true, OnStatusDialog); }
