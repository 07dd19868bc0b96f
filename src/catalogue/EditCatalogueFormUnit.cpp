/*
 * Builds the edits of one catalogue record and runs the modal editor over the list's own query.
 * AddCatalogueEdits creates and binds the controls, Connect attaches their handlers, and the form
 * keeps the pointers. Most button handlers let the base form act on the row first and then refresh
 * the type path. The profile supplies columns and captions, so one class serves both catalogues.
 * Rights, TypePicker and the show flags must be set before FormShow runs.
 */
#include "EditCatalogueFormUnit.h"

#include "CostPriceFormUnit.h"

#include "core/QXFun.h"
#include "core/QXFunTrees.h"
#include "core/QXQueryUnit.h"
#include "framework/controls/QXEditUnit.h"
#include "framework/lists/RecordPickersUnit.h"
#include "framework/trees/TreeFilterUnit.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace {
constexpr int kPathWidth = 660;
constexpr int kCostButtonWidth = 19;

// The selling price: its button opens the cost price, which follows the
// cost right alone, in every state of the row.
class TSellPriceEdit : public TQXDBComboEdit {
public:
    using TQXDBComboEdit::TQXDBComboEdit;
    // Swallows the base control's attempts to switch the button, which leaves ApplyCostButton as
    // the one place here that decides its state.
    void SetSwitchButtonEnabled(bool) override {}
};

}  // namespace

TCatalogueEdits AddCatalogueEdits(QWidget* panel, QGridLayout* grid, int row, TQXDataSource* ds,
                                  const TCatalogueProfile& profile) {
    // Returns the edit with its own type, so the same lambda serves plain and combo edits and the
    // result can be assigned directly.
    auto bind = [ds](auto* e, const char* name, const QString& field, TEditTypes type, int length) {
        e->setObjectName(QString::fromLatin1(name));
        e->setDataSource(ds);
        e->setDataField(field);
        e->setEditType(type);
        e->setMaxLength(length);
        return e;
    };
    auto caption = [panel](const QString& text) { return new QLabel(text, panel); };
    TCatalogueEdits e;
    e.Name = bind(new TQXDBEdit(panel), "QXDBEdit_NAME", profile.NameColumn, etString, 50);
    e.SellPrice = bind(new TSellPriceEdit(panel), "QXDBComboEdit_SELL_PRICE", QStringLiteral("SELL_PRICE"), etFloat, 10);
    e.SellPrice->setButtonHint(QStringLiteral("成本价格"));
    e.Store = bind(new TQXDBEdit(panel), "QXDBEdit_STORE_NUMBER", profile.StoreColumn, etFloat, 12);
    e.Note = bind(new TQXDBEdit(panel), "QXDBEdit_NOTE", QStringLiteral("NOTE"), etString, 160);
    grid->addWidget(caption(profile.NameCaption()), row, 0);
    grid->addWidget(e.Name, row, 1, 1, 3);
    grid->addWidget(caption(QStringLiteral("销售价格")), row + 1, 0);
    grid->addWidget(e.SellPrice, row + 1, 1);
    grid->addWidget(caption(QStringLiteral("库存数量")), row + 1, 2);
    grid->addWidget(e.Store, row + 1, 3);
    // The note moves down one row when there is a warranty. With row = 1, as in the editor, price
    // and stock are on row 2; the note is then on row 3, or on row 4 below a warranty on row 3.
    int noteRow = row + 2;
    if (!profile.WarrantyColumn.isEmpty()) {
        e.Warranty = bind(new TQXDBComboEdit(panel), "QXDBComboEdit_REPAIR_DATE", profile.WarrantyColumn, etString, 10);
        e.Warranty->setButtonHint(QStringLiteral("保修期限"));
        grid->addWidget(caption(QStringLiteral("保修期限")), noteRow, 0);
        grid->addWidget(e.Warranty, noteRow, 1);
        ++noteRow;
    }
    grid->addWidget(caption(QStringLiteral("备注")), noteRow, 0);
    grid->addWidget(e.Note, noteRow, 1, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    return e;
}

void TCatalogueEdits::Connect(QWidget* owner, const std::function<void()>& cost,
                              const std::function<void()>& warranty,
                              const std::function<void(bool&)>& warrantyEnter) const {
    // The handlers capture copies of the functions and not this struct, so the struct may be a
    // local that is gone when a button is pressed. The owner must outlive the controls.
    SellPrice->OnButtonClick = [owner, cost](QObject*) { RunGuarded(owner, cost); };
    if (!Warranty) return;
    Warranty->OnButtonClick = [owner, warranty](QObject*) { RunGuarded(owner, warranty); };
    Warranty->OnSelect = [owner, warrantyEnter](QObject*, bool& keep) {
        // The flag is captured by reference so that the handler's answer gets back to the control.
        RunGuarded(owner, [&] { warrantyEnter(keep); });
    };
}

void ApplyCostButton(TQXDBComboEdit* sellPrice, bool costRight) {
    // A visible button that is disabled is hidden and takes no width.
    sellPrice->setButtonVisible(true);
    sellPrice->setButtonEnabled(costRight);
    // For example, a user with the cost right gets a width of 19, one without it gets 0.
    sellPrice->setButtonWidth(costRight ? kCostButtonWidth : 0);
}

namespace CatalogueWarranty {

// False covers three cases: no warranty column, a row that is not being edited, and a list closed
// without a choice. Callers can therefore take true as "the row now holds a new phrase".
bool ByButton(TQXQuery* query, const TCatalogueProfile& profile) {
    if (profile.WarrantyColumn.isEmpty() || !RecordPickers::Editing(query)) return false;
    // The stored table name is blank-padded; the pick list checks it
    // against the schema trimmed.
    return !RecordPickers::PickListValue(query, profile.WarrantyColumn, QStringLiteral("保修期限"),
                                         profile.WarrantyTable.trimmed());
}

bool ByEnter(TQXQuery* query, const QLineEdit* edit, const TCatalogueProfile& profile, bool& keepFocus) {
    // Enter opens the list only on an empty field, and then stays there; a
    // filled field moves on.
    if (profile.WarrantyColumn.isEmpty() || !RecordPickers::Editing(query)) return false;
    // Blanks count as empty: a field holding two spaces opens the list, while one holding "1"
    // returns here with keepFocus untouched.
    if (!edit->text().trimmed().isEmpty()) return false;
    // Set before the list opens, so the focus stays even when ByButton returns false because
    // nothing was chosen.
    keepFocus = true;
    return ByButton(query, profile);
}

}  // namespace CatalogueWarranty

// The profile is copied into the form, so the argument need not outlive the call. The derived
// editors replace the object name set here with their own.
TEditCatalogueForm::TEditCatalogueForm(const TCatalogueProfile& profile, QWidget* owner)
    : TQXBasePopEditShowForm(owner), m_profile(profile) {
    setObjectName(QStringLiteral("EditCatalogueForm"));
    setWindowTitle(m_profile.Caption);
    auto* grid = new QGridLayout(Panel1);
    Label_Path = new QLabel(Panel1);
    Label_Path->setObjectName(QStringLiteral("Label_Path"));
    Label_Path->setAlignment(Qt::AlignCenter);
    Label_Path->setFixedWidth(kPathWidth);
    grid->addWidget(Label_Path, 0, 0, 1, 4);

    // Row 0 belongs to the path label, which spans all four columns, so the edits start at row 1.
    const TCatalogueEdits edits = AddCatalogueEdits(Panel1, grid, 1, DS, m_profile);
    QXDBEdit_NAME = edits.Name;
    QXDBComboEdit_SELL_PRICE = edits.SellPrice;
    QXDBEdit_STORE_NUMBER = edits.Store;
    QXDBComboEdit_REPAIR_DATE = edits.Warranty;
    QXDBEdit_NOTE = edits.Note;
    edits.Connect(this, [this] { CostPriceButtonClick(); }, [this] { WarrantyButtonClick(); },
                  [this](bool& keep) { WarrantySelect(keep); });

    // The inherited print button serves as the type button here; Button_PrintClick is overridden
    // to match.
    Button_Print->setText(m_profile.TypeCaption());
    button_Ok->hide();
}

// The query belongs to the list and can outlive this form. Cutting the link first keeps a state
// change during destruction from calling FollowState on a half-destroyed object.
TEditCatalogueForm::~TEditCatalogueForm() { disconnect(m_stateLink); }

void TEditCatalogueForm::FormShow() {
    TQXBasePopEditShowForm::FormShow();
    move(x(), 50);
    // The type button follows the save button, not the print right.
    DS->Button_Print = nullptr;
    // The old link goes first: the form may be shown again, perhaps over another query, and
    // FollowState would otherwise run twice or follow the wrong one.
    disconnect(m_stateLink);
    if (DataSet) m_stateLink = connect(DataSet.data(), &db::DataSet::StateChanged, this, [this] { FollowState(); });
    ApplyCostRight();
    // The signal reports later changes only, so the state at opening has to be read once by hand.
    FollowState();
    // If both flags are set, adding wins.
    if (AddOnShow) Button_addClick();
    else if (EditOnShow) button_editClick();
    // Cleared after use, so that the next showing starts an action only if the opener asks for it
    // again.
    AddOnShow = EditOnShow = false;
    ShowTypePath();
}

void TEditCatalogueForm::ApplyCostRight() {
    // A shown edit keeps its area, so the width is set before the window
    // shows (the opener calls this after handing the rights).
    ApplyCostButton(QXDBComboEdit_SELL_PRICE, Rights.Currency != 0);
}

// Without a query the button is disabled, just as it is while a row is only browsed.
void TEditCatalogueForm::FollowState() {
    const bool editing = DataSet && DataSet->Editing();
    Button_Print->setEnabled(editing);
}

// The label is not bound to the data source, so whatever moves the row or changes its type must
// call this afterwards. A closed or empty query, or a row without a type id, clears the label
// instead of looking up a path.
void TEditCatalogueForm::ShowTypePath() {
    const bool rows = DataSet && DataSet->Active() && !DataSet->IsEmpty();
    const QString typeId = rows ? DataSet->FieldByName(m_profile.TypeIdColumn)->AsString() : QString();
    Label_Path->setText(typeId.isEmpty() ? QString() : QXFun::GetTreePath(m_profile.TreeKind, typeId));
}

void TEditCatalogueForm::Button_addClick() {
    TQXBasePopEditShowForm::Button_addClick();
    ShowTypePath();
    QXDBEdit_NAME->setFocus(Qt::OtherFocusReason);
}

void TEditCatalogueForm::button_editClick() {
    TQXBasePopEditShowForm::button_editClick();
    ShowTypePath();
    // The base handler may return without the row being in edit state; the focus then stays where
    // it was.
    if (DataSet && DataSet->Editing()) QXDBEdit_NAME->setFocus(Qt::OtherFocusReason);
}

void TEditCatalogueForm::button_deleteClick() {
    TQXBasePopEditShowForm::button_deleteClick();
    ShowTypePath();
}

void TEditCatalogueForm::button_cancelClick() {
    TQXBasePopEditShowForm::button_cancelClick();
    ShowTypePath();
}

void TEditCatalogueForm::button_closeClick() {
    TQXBasePopEditShowForm::button_closeClick();
    ShowTypePath();
}

// The four step buttons move the shared query, so the list's current row moves with them; the path
// is read after the move, as before it the old row's type would be shown.
void TEditCatalogueForm::button1_firstClick() {
    TQXBasePopEditShowForm::button1_firstClick();
    ShowTypePath();
}
void TEditCatalogueForm::button1_priorClick() {
    TQXBasePopEditShowForm::button1_priorClick();
    ShowTypePath();
}
void TEditCatalogueForm::button1_nextClick() {
    TQXBasePopEditShowForm::button1_nextClick();
    ShowTypePath();
}
void TEditCatalogueForm::button1_lastClick() {
    TQXBasePopEditShowForm::button1_lastClick();
    ShowTypePath();
}

void TEditCatalogueForm::Button_PrintClick() {
    // Reached by F11 as well: only a row being added or edited takes a type.
    if (!DataSet || !DataSet->Editing() || !TypePicker) return;
    QXFun::ForceFocus(TypePicker->PickerWindow());
    // The picker is modal but the query is shared, so the edit state is checked again before
    // anything is written.
    if (TypePicker->PickerWindow()->ShowModal() != mrOk || !DataSet->Editing()) return;
    const QString chosen = TypePicker->ChosenNodeId();
    // Choosing the type the row already has leaves the row unmodified.
    if (chosen == DataSet->FieldByName(m_profile.TypeIdColumn)->AsString()) return;
    // Id and name are written together, since the row carries both and they must agree.
    DataSet->FieldByName(m_profile.TypeIdColumn)->SetAsString(chosen);
    DataSet->FieldByName(m_profile.TypeNameColumn)->SetAsString(TypePicker->ChosenNodeName());
    ShowTypePath();
}

void TEditCatalogueForm::CostPriceButtonClick() {
    // Without the cost right the button is hidden; its key is refused too.
    if (!Rights.Currency || !DataSet) return;
    // An empty query is answered there with the prompt, and a row not being edited is shown
    // read-only.
    EditCostPrice(this, *DataSet, m_profile.CostCaption, m_profile.NoCostRecord());
}

// The result is ignored, so unlike in the picker the focus does not move on to the note after a
// choice.
void TEditCatalogueForm::WarrantyButtonClick() { CatalogueWarranty::ByButton(DataSet, m_profile); }

void TEditCatalogueForm::WarrantySelect(bool& keepFocus) {
    // The edit is null in a catalogue without a warranty column.
    if (QXDBComboEdit_REPAIR_DATE) CatalogueWarranty::ByEnter(DataSet, QXDBComboEdit_REPAIR_DATE, m_profile, keepFocus);
}

TEditAdjunctForm::TEditAdjunctForm(QWidget* owner) : TEditCatalogueForm(CatalogueProfiles::Adjunct(), owner) {
    setObjectName(QStringLiteral("EditAdjunctForm"));
}

TEditEndProductForm::TEditEndProductForm(QWidget* owner)
    : TEditCatalogueForm(CatalogueProfiles::Endproduct(), owner) {
    setObjectName(QStringLiteral("EditEndProductForm"));
}
