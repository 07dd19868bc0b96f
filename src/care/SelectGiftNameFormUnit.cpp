/*
 * Builds a popup list over QX_GIFT_NAME_TABLE with four data-bound boxes above its grid, and the
 * function that lays those boxes out on a panel. The constructor arranges the controls, FormCreate
 * names the table, columns and checks, and FormShow supplies the insert and edit data.
 * RefreshGiftNames loads the rows that match NameFilter; the form's own hooks do not call it, so a
 * changed filter takes effect only with the next call. The chosen gift is then read from the
 * query's current row.
 */
#include "SelectGiftNameFormUnit.h"

#include "GiftBoxUnit.h"
#include "GiftRules.h"

#include "core/DMUnit.h"
#include "core/RunContext.h"
#include "framework/controls/QXEditUnit.h"
#include "framework/grid/QXNDBGridUnit.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TGiftNameBoxes PlaceGiftNameBoxes(QFrame* panel, TQXDataSource* source, int noteWidth) {
    TGiftNameBoxes b;
    b.Name = PlaceGiftBox<TQXDBEdit>(panel, "QXDBEdit1", QStringLiteral("礼品名称"), "GIFT_NAME", 60, 4, 269);
    b.Price = PlaceGiftBox<TQXDBEdit>(panel, "QXDBEdit2", QStringLiteral("礼品单价"), "GIFT_PRICE", 390, 4, 110);
    b.Stock = PlaceGiftBox<TQXDBEdit>(panel, "QXDBEdit3", QStringLiteral("库存数量"), "GIFT_STORE_NUMBER", 560, 4, 110);
    b.Note = PlaceGiftBox<TQXDBEdit>(panel, "QXDBEdit4", QStringLiteral("备注"), "NOTE", 60, 28, noteWidth);
    // The two numeric boxes share one limit of nine characters and the etFloat edit type.
    for (TQXDBEdit* number : {b.Price, b.Stock}) {
        number->setMaxLength(9);
        number->setEditType(etFloat);
    }
    for (TQXDBEdit* box : {b.Name, b.Price, b.Stock, b.Note}) box->setDataSource(source);
    return b;
}

TSelectGiftNameForm::TSelectGiftNameForm(QWidget* owner) : TQXAppPopForm(owner) {
    setObjectName(QStringLiteral("SelectGiftNameForm"));
    setWindowTitle(QStringLiteral("礼品资料录入编辑窗口"));
    setFixedSize(689, 400);
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel_Entry"));
    panel->setFixedHeight(52);
    const TGiftNameBoxes boxes = PlaceGiftNameBoxes(panel, DS, 610);
    QXDBEdit1 = boxes.Name;
    QXDBEdit2 = boxes.Price;
    QXDBEdit3 = boxes.Stock;
    QXDBEdit4 = boxes.Note;
    // The cast relies on the base window having a QVBoxLayout; index 0 puts the panel above what
    // the base laid out.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, panel);

    button_Ok->setText(QStringLiteral("确认[F3]"));
    button_find->setVisible(false);
    button_find->setEnabled(false);
    Button_Print->setVisible(false);
    Button_Print->setEnabled(false);
    DBGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
}

void TSelectGiftNameForm::FormCreate() {
    TQXAppPopForm::FormCreate();
    GroupCaption = QString::fromUtf8(GiftRules::kCatalogueGroup);
    ProgramCaption = QString::fromUtf8(GiftRules::kCatalogueProgram);
    Query->SetDatabaseName(QString::fromLatin1(kDatabaseName));
    Query->SetTableName(QStringLiteral("QX_GIFT_NAME_TABLE"));
    GiftRules::SetCatalogueStatements(UpdateSQL1);
    const TFieldsDataArray columns = GiftRules::CatalogueColumns(false);
    // Query and grid get the same array, so both describe the same columns in the same order.
    Query->SetFieldsData(columns);
    DBGrid->SetFieldsData(columns);
    Query->SetCheckData(GiftRules::CatalogueChecks());
    DBGrid->FormName = QStringLiteral("SelectGiftNameForm");
    DBGrid->LayoutTable = QStringLiteral("SYS_SHOW_GIFT_NAME_TABLE");
    DBGrid->DataBaseName = QString::fromLatin1(kDatabaseName);
    DBGrid->UserId = RunContext.UserId;
}

void TSelectGiftNameForm::FormShow() {
    TQXAppPopForm::FormShow();
    Query->SetInsertData(GiftRules::CatalogueInserts());
    Query->SetEditData(GiftRules::Edits());
}

void TSelectGiftNameForm::RefreshGiftNames() {
    const TSqlCondition s = GiftRules::PickerStatement(NameFilter);
    // The old result is closed before its statement is replaced. Text and parameters come from one
    // TSqlCondition and must be set together, or placeholders and values would no longer match.
    Query->CloseQuery();
    Query->SetSQLText(s.text);
    Query->SetParams(s.params);
    Query->OpenQuery();
}

void TSelectGiftNameForm::DBGridDblClick() { button_OkClick(); }

QString TSelectGiftNameForm::ChosenName() const {
    // An empty list gives an empty string, which the caller cannot tell from a gift with an empty
    // name.
    return Query->IsEmpty() ? QString() : Query->FieldByName(QStringLiteral("GIFT_NAME"))->AsString();
}

QString TSelectGiftNameForm::ChosenPrice() const {
    // The price is handed over as the field's text, not as a number.
    return Query->IsEmpty() ? QString() : Query->FieldByName(QStringLiteral("GIFT_PRICE"))->AsString();
}
