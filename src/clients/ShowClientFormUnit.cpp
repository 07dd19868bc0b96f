/*
 * Shows a single client record by reusing the record form with its editing taken away. The
 * constructor creates the client query and detaches the buttons; FormShow opens the query for
 * ClientRecordId, lays out the fields and then gives the result to DS. ClientRecordId and
 * FieldQuery have to be set before the window is shown.
 */
#include "ShowClientFormUnit.h"

#include "core/DMUnit.h"
#include "core/QXFunTrees.h"
#include "core/QXQueryUnit.h"
#include "framework/controls/QX3DLABELUnit.h"
#include "framework/slots/SlotPanelUnit.h"

#include "platform/db/DataSet.h"

#include <QFrame>
#include <QLayout>
#include <QPushButton>

TShowClientForm::TShowClientForm(QWidget* owner) : TClientRecordForm(owner, ClientFields::ViewProfile(), 191, true) {
    setObjectName(QStringLiteral("ShowClientForm"));
    setWindowTitle(QStringLiteral("客户资料显示窗口"));
    QyMaster = new TQXQuery(this);
    QyMaster->setObjectName(QStringLiteral("QyMaster"));
    QyMaster->SetDatabaseName(QString::fromLatin1(kDatabaseName));

    // Only closing is offered: the other buttons stay hidden and disabled,
    // out of the data source's switching, so no key reaches them.
    DS->Button_Add = DS->Button_New = DS->Button_Edit = DS->Button_Delete = DS->Button_Find = nullptr;
    DS->Button_Prior = DS->Button_Next = DS->Button_First = DS->Button_Last = nullptr;
    DS->Button_Check = DS->Button_Print = DS->Button_Save = DS->Button_Cancel = nullptr;
    for (QPushButton* b : {Button_add, button_edit, button_delete, button_save, button_cancel, Button_Print, button_Ok,
                           button1_first, button1_prior, button1_next, button1_last}) {
        b->setEnabled(false);
        b->hide();
    }
    PlaceButtons(Panel2, {{button_close, 366, 26}}, 76);
}

TShowClientForm::~TShowClientForm() = default;

void TShowClientForm::FormShow() {
    // No dataset handed over and no rights: the base show links nothing.
    DataSet = nullptr;
    TQXBasePopEditShowForm::FormShow();
    // Repeated after the base show, so that these four end up disabled whatever it did to them.
    for (QPushButton* b : {Button_add, button_edit, button_delete, Button_Print}) b->setEnabled(false);
    // Keeps the horizontal position and fixes the top at 50.
    move(x(), 50);
    SetupQuery(QyMaster);
    QyMaster->SetSQLText(QStringLiteral("SELECT * FROM QX_CLIENT_TABLE WHERE CLIENT_RECORD_ID = ?"));
    QyMaster->SetParams({ClientRecordId});
    QyMaster->OpenQuery();
    LayoutFields();
    QString region;
    // When no record has this id, the region stays empty and the band is still written.
    if (!QyMaster->IsEmpty()) region = QyMaster->FieldByName(QStringLiteral("CLIENT_REGION_ID"))->AsString();
    SetBandText(Label_Region, QStringLiteral("客户区域: ") + QXFun::GetRegionPath(region));
    DS->SetDataSet(QyMaster);
    DS->SwitchControls();
    QWidget* previous = LastField();
    // LastField can be null, and then the tab order is left alone.
    if (previous) QWidget::setTabOrder(previous, button_close);
}

void TShowClientForm::LayoutFields() {
    // FieldQuery is a QPointer and turns null when the caller's dataset is destroyed, hence the
    // test; the base layout is called with it in either case.
    if (FieldQuery && !FieldQuery->Active()) FieldQuery->Open();
    TClientRecordForm::LayoutFields(FieldQuery);
}
