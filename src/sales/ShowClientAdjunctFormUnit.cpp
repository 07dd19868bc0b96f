/*
 * Lists accessory sale lines that can be looked at but not changed, with buttons that open the
 * records tied to the current line. The constructor strips the window down to viewing and builds
 * its buttons from a shared table, FormCreate gives the query and the grid the same columns, and
 * LoadAdjuncts shows the heading and runs the statement. The opener must set the heading and
 * statement before it calls LoadAdjuncts, because they are read at that moment.
 */
#include "ShowClientAdjunctFormUnit.h"

#include "AdjunctSalesFormUnit.h"
#include "SaleFormParts.h"

#include "core/DMUnit.h"
#include "core/RunContext.h"
#include "framework/forms/QXBaseFormUnit.h"
#include "framework/forms/QXBasePopEditShowFormUnit.h"
#include "framework/grid/QXNDBGridUnit.h"
#include "staff/StaffServices.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

TShowClientAdjunctForm::TShowClientAdjunctForm(QWidget* owner) : TQXAppPopForm(owner) {
    setObjectName(QStringLiteral("ShowClientAdjunctForm"));
    setWindowTitle(QStringLiteral("产品配件销售明细窗口"));
    setFixedSize(790, 450);

    // Only views: every data button goes, and with it F5 to F11.
    Label_Heading = MakeReadOnlyList(this, m_hooks);
    auto* row = static_cast<QHBoxLayout*>(Panel2->layout());
    QList<QPushButton*> buttons;
    for (const AdjunctSales::TRecordButtonData& d : AdjunctSales::RecordButtons()) {
        QPushButton* b = AddBitButton(Panel2, row, QLatin1String(d.Name), QString::fromUtf8(d.Caption));
        buttons << b;
        const AdjunctSales::TRecordButton which = d.Button;
        // The handler reads the members through this at the time of the click, so a picker or
        // client dataset set after construction is the one used.
        connect(b, &QPushButton::clicked, this, [this, b, which] {
            RunGuarded(this, [this, b, which] {
                // The documents are viewed and exported only.
                RunLineRecordButton(which, b, {this, Query, Rights, EmployeePicker, false, ClientFieldQuery});
            });
        });
    }
    // The fields are filled by position: the button table must hold at least three entries, and
    // reordering it would swap what these fields point to.
    SpeedButton3 = buttons[0];
    SpeedButton4 = buttons[1];
    SpeedButton1 = buttons[2];
}

TShowClientAdjunctForm::~TShowClientAdjunctForm() { qDeleteAll(m_hooks); }

void TShowClientAdjunctForm::FormCreate() {
    TQXAppPopForm::FormCreate();
    Query->SetDatabaseName(QString::fromLatin1(kDatabaseName));
    const TFieldsDataArray columns = AdjunctSales::LineColumns();
    Query->SetFieldsData(columns);
    DBGrid->FormName = QStringLiteral("ShowClientAdjunctForm");
    DBGrid->LayoutTable = QStringLiteral("SYS_SHOW_CLIENT_ENDPRODUCT_TABLE");
    DBGrid->DataBaseName = QString::fromLatin1(kDatabaseName);
    DBGrid->UserId = RunContext.UserId;
    DBGrid->SetFieldsData(columns);
}

void TShowClientAdjunctForm::FormShow() {
    TQXAppPopForm::FormShow();
    // The hidden data buttons stay dead whatever the base enabled.
    for (QPushButton* b :
         {button_add, button_edit, button_delete, button_save, button_cancel, Button_Print, button_find, button_Ok})
        b->setEnabled(false);
}

void TShowClientAdjunctForm::LoadAdjuncts() { LoadReadOnlyList(this, Label_Heading, LinesHeading, LinesSelect); }
