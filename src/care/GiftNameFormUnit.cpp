/*
 * Runs the gift catalogue window, a grid of gifts with four entry boxes above it, all fed by one
 * query through DS. FormCreate sets up the table, update statements, columns and checks; FormShow
 * then adds the insert and edit data and opens the list. The stock value is worked out by the
 * SELECT when rows are read and by a BeforePost handler when a row is saved, so the two have to
 * agree. Printing hands the open query to the report preview.
 */
#include "GiftNameFormUnit.h"

#include "GiftNameReportUnit.h"
#include "GiftRules.h"
#include "SelectGiftNameFormUnit.h"

#include "core/DMUnit.h"
#include "core/RunContext.h"
#include "framework/controls/QXEditUnit.h"
#include "framework/grid/QXNDBGridUnit.h"
#include "framework/lists/ConfiguredListUnit.h"
#include "reports/fixed/PrevFormUnit.h"

#include <QAction>
#include <QVBoxLayout>

namespace {

// The stock value comes with every row read, exact as the money columns;
// the columns in the order of their descriptions, which the grid shows.
const char* const kStatement =
    "SELECT G.GIFT_NAME, G.GIFT_PRICE, G.GIFT_STORE_NUMBER, "
    "QX_MONEY_TIMES(G.GIFT_PRICE, G.GIFT_STORE_NUMBER) AS GIFT_MONEY_STOREROOM, G.NOTE, G.EDIT_NAME, G.EDIT_DATE, "
    "G.CREATE_NAME, G.CREATE_DATE FROM QX_GIFT_NAME_TABLE G ORDER BY G.GIFT_NAME";

}  // namespace

TGiftNameForm::TGiftNameForm(QWidget* owner) : TQXDForm(owner) {
    setObjectName(QStringLiteral("GiftNameForm"));
    setWindowTitle(QStringLiteral("客户礼品资料录入编辑窗口"));
    // No search here: F10 finds no visible button.
    button_find->setVisible(false);
    button_find->setEnabled(false);
    for (QAction* a : {button_First, button_Prior, button_next, button_Last}) a->setVisible(true);

    auto* column = new QVBoxLayout(Panel1);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* panel = new QFrame(Panel1);
    panel->setObjectName(QStringLiteral("Panel_Entry"));
    panel->setFixedHeight(57);
    const TGiftNameBoxes boxes = PlaceGiftNameBoxes(panel, DS, 605);
    QXDBEdit1 = boxes.Name;
    QXDBEdit2 = boxes.Price;
    QXDBEdit3 = boxes.Stock;
    QXDBEdit4 = boxes.Note;
    column->addWidget(panel);
    DBGrid1 = new TQXNDBGrid(Panel1);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->SetDataSource(DS);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    Query->DBNGride = DBGrid1;
    // The stretch factor of 1 gives the grid all the height left under the fixed entry panel.
    column->addWidget(DBGrid1, 1);
}

void TGiftNameForm::FormCreate() {
    setFixedSize(664, 375);
    TQXDForm::FormCreate();
    GroupCaption = QString::fromUtf8(GiftRules::kCatalogueGroup);
    ProgramCaption = QString::fromUtf8(GiftRules::kCatalogueProgram);
    Query->SetTableName(QStringLiteral("QX_GIFT_NAME_TABLE"));
    GiftRules::SetCatalogueStatements(UpdateSQL1);
    // The query and the grid get the same column list, so a change to CatalogueColumns reaches
    // both.
    const TFieldsDataArray columns = GiftRules::CatalogueColumns(true);
    Query->SetFieldsData(columns);
    DBGrid1->SetFieldsData(columns);
    Query->SetCheckData(GiftRules::CatalogueChecks());
    // The name given to the grid is SelectGiftNameForm, not this window's own object name,
    // GiftNameForm. Keep it when renaming the window.
    DBGrid1->FormName = QStringLiteral("SelectGiftNameForm");
    DBGrid1->LayoutTable = QStringLiteral("SYS_SHOW_GIFT_NAME_TABLE");
    DBGrid1->DataBaseName = QString::fromLatin1(kDatabaseName);
    DBGrid1->UserId = RunContext.UserId;
    // A saved row shows its stock value at once.
    Query->BeforePost = [](db::DataSet& gifts) {
        // The SELECT computes this column, so it does not follow an edit by itself: without this
        // write, a row saved with a new price or stock would show the old product until the list
        // is read again.
        gifts.FieldByName(QStringLiteral("GIFT_MONEY_STOREROOM"))
            ->SetAsString(GiftRules::StockValue(gifts.FieldByName(QStringLiteral("GIFT_PRICE"))->AsString(),
                                                gifts.FieldByName(QStringLiteral("GIFT_STORE_NUMBER"))->AsString()));
    };
}

// The insert and edit data are set anew on each show, before OpenList makes rows available for
// editing.
void TGiftNameForm::FormShow() {
    TQXDForm::FormShow();
    Query->SetInsertData(GiftRules::CatalogueInserts());
    Query->SetEditData(GiftRules::Edits());
    ConfiguredList::OpenList(Query, {QString::fromLatin1(kStatement), {}});
}

void TGiftNameForm::FormActivate() { RunContext.HelpContext = 8; }

void TGiftNameForm::button_addClick() {
    TQXDForm::button_addClick();
    // The base class may not have started the edit, so the focus moves to the name box only when
    // the query really is in editing.
    if (Query->Editing()) QXDBEdit1->setFocus(Qt::OtherFocusReason);
}

void TGiftNameForm::button_editClick() {
    TQXDForm::button_editClick();
    if (Query->Editing()) QXDBEdit1->setFocus(Qt::OtherFocusReason);
}

void TGiftNameForm::button_printClick() {
    if (!Query->Active() || Query->IsEmpty()) return;
    // The returned unique_ptr is a temporary that lives to the end of the statement, so the
    // preview is destroyed only after ShowModal has returned.
    Query->PrintRecords([this] { GiftNamePrevForm(this, *Query)->ShowModal(); });
}
