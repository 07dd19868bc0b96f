/*
 * Lists gift records read-only and leads from the selected one to its client's data or reminders.
 * The opener sets HeaderText and ListSql and then calls LoadGifts, which can be repeated on the
 * same window. The constructor hides the base's editing commands and adds the two buttons. Both
 * work on the current row of the query and switch themselves off while their window is being
 * opened. Rows of gifts not yet given are coloured as the grid paints them.
 */
#include "SelectClientGiftShowFormUnit.h"

#include "CareServices.h"
#include "GiftRules.h"

#include "clients/ClientCaptionsUnit.h"
#include "clients/ClientServices.h"
#include "core/DMUnit.h"
#include "core/QXFun.h"
#include "core/RunContext.h"
#include "framework/forms/QXBasePopEditShowFormUnit.h"
#include "framework/grid/QXNDBGridUnit.h"
#include "staff/StaffServices.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace {

const QColor kNotGivenColour(208, 255, 220);

// Handed to DetailColumns as a callback. The number and the name of the client take their captions
// from the run context; any other column gets an empty string.
QString ClientCaption(const QString& column) {
    if (column == u"CLIENT_ID") return RunContext.ClientIdCaption;
    if (column == u"CLIENT_NAME") return RunContext.ClientNameCaption;
    return {};
}

}  // namespace

TSelectClientGiftShowForm::TSelectClientGiftShowForm(QWidget* owner) : TQXAppPopForm(owner) {
    setObjectName(QStringLiteral("SelectClientGiftShowForm"));
    setWindowTitle(QStringLiteral("礼品赠送明细显示窗口"));
    setFixedSize(790, 450);
    Label_Header = new QLabel(this);
    Label_Header->setObjectName(QStringLiteral("Label_Header"));
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, Label_Header, 0, Qt::AlignHCenter);

    // Read-only: only the two related windows and closing are offered, so
    // the keys of the other commands find no visible button.
    for (QPushButton* b :
         {button_cancel, button_save, button_edit, button_delete, button_add, button_find, Button_Print, button_Ok}) {
        b->setVisible(false);
        b->setEnabled(false);
    }
    auto* row = static_cast<QHBoxLayout*>(Panel2->layout());
    SpeedButton1 = AddBitButton(Panel2, row, QStringLiteral("SpeedButton1"), QStringLiteral("相关客户资料"));
    SpeedButton2 = AddBitButton(Panel2, row, QStringLiteral("SpeedButton2"), QStringLiteral("事务提醒资料"));
    // Taken out and added again so that the close button stands after the two new ones.
    row->removeWidget(button_close);
    row->addWidget(button_close);
    DS->Button_New = nullptr;
    DS->Button_Check = nullptr;
    DS->Button_Find = nullptr;

    // Only prepared here; SpeedButton1Click opens it when it is first needed.
    QyClientFieldName = new db::DataSet(this);
    QyClientFieldName->setObjectName(QStringLiteral("QyClientFieldName"));
    ClientCaptions::PrepareFieldQuery(*QyClientFieldName);

    connect(SpeedButton1, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { SpeedButton1Click(); }); });
    connect(SpeedButton2, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { SpeedButton2Click(); }); });
    DBGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid->OnApplyCellAttr = [this](TQXNDBGrid*, db::Field*, QPainter* canvas, TGridDrawState state) {
        // The row being painted is usually not the current record, so its status is read by row
        // number and the query does not have to move.
        const int row = DBGrid->PaintingRow();
        const db::Field* status = Query->FindField(QStringLiteral("STATUS"));
        // Without a valid row or a status column the cell keeps the grid's own colours.
        if (row < 0 || !status) return;
        if (Query->ValueAt(row, status->Index()).toString() != QString::fromUtf8(GiftRules::kNotGiven)) return;
        // In the selected row the colour goes to the text, which leaves the selection background
        // visible. In other rows it fills the background, and the text is set back to the normal
        // window colour.
        if (state & gdSelected) {
            canvas->setPen(kNotGivenColour);
        } else {
            canvas->setBrush(kNotGivenColour);
            canvas->setPen(palette().color(QPalette::WindowText));
        }
    };
}

TSelectClientGiftShowForm::~TSelectClientGiftShowForm() = default;

void TSelectClientGiftShowForm::FormCreate() {
    TQXAppPopForm::FormCreate();
    // Set after the base has run, so whatever rights it may have filled in are cleared for this
    // read-only list.
    Rights = {};
    Query->SetDatabaseName(QString::fromLatin1(kDatabaseName));
    const TFieldsDataArray columns = GiftRules::DetailColumns(&ClientCaption);
    Query->SetFieldsData(columns);
    DBGrid->SetFieldsData(columns);
    DBGrid->FormName = QStringLiteral("SelectClientGiftShowForm");
    DBGrid->LayoutTable = QStringLiteral("SYS_SHOW_CLIENT_GIFT_TABLE");
    DBGrid->DataBaseName = QString::fromLatin1(kDatabaseName);
    DBGrid->UserId = RunContext.UserId;
}

void TSelectClientGiftShowForm::LoadGifts() {
    Label_Header->setText(HeaderText);
    // The window is reused, so the previous result is closed before the new statement and its
    // parameters are set.
    Query->CloseQuery();
    Query->SetSQLText(ListSql.text);
    Query->SetParams(ListSql.params);
    Query->OpenQuery();
}

void TSelectClientGiftShowForm::SpeedButton1Click() {
    if (!Query->Active() || Query->IsEmpty()) {
        QXFun::ShowPrompt(QStringLiteral("没有会员礼品赠送记录"));
        return;
    }
    SpeedButton1->setEnabled(false);
    const auto enableAgain = qScopeGuard([this] { SpeedButton1->setEnabled(true); });
    // Opened on the first click and left open, so later clicks use it again.
    if (!QyClientFieldName->Active()) QyClientFieldName->Open();
    ShowClientRecord(this, Query->FieldByName(QStringLiteral("CLIENT_RECORD_ID"))->AsString(), QyClientFieldName);
}

void TSelectClientGiftShowForm::SpeedButton2Click() {
    // An empty list ends this without a message, unlike the client button.
    if (!Query->Active() || Query->IsEmpty()) return;
    SpeedButton2->setEnabled(false);
    const auto enableAgain = qScopeGuard([this] { SpeedButton2->setEnabled(true); });
    const QString recordId = Query->FieldByName(QStringLiteral("CLIENT_RECORD_ID"))->AsString();
    // The client as stored now: another seat may have deleted it since the
    // list was read.
    const TClientNumberName client = ReadClientNumberName(recordId);
    // No reminder window is opened for a client that is no longer found.
    if (!client.Found) {
        QXFun::ShowPrompt(QStringLiteral("数据已被其它用户修改,请重新查找刷新该记录,查看其它用户修改后的数据"));
        return;
    }
    TEmployeeChooser* picker = EmployeePicker;
    if (!picker) {
        // Made once and owned by this window, which deletes it as its child. EmployeePicker itself
        // stays null, so a picker handed over later is used first.
        if (!m_ownPicker) m_ownPicker = new TEmployeePicker(this);
        picker = m_ownPicker;
    }
    // The record identifier selects the reminders, while the number and the name are what the user
    // sees.
    OpenClientReminders({this, recordId, client.ClientId, client.ClientName, picker});
}
