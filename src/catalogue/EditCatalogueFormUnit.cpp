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
    void SetSwitchButtonEnabled(bool) override {}
};

}  // namespace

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

    auto edit = [this](const char* name, const QString& field, TEditTypes type, int length) {
        auto* e = new TQXDBEdit(Panel1);
        e->setObjectName(QString::fromLatin1(name));
        e->setDataSource(DS);
        e->setDataField(field);
        e->setEditType(type);
        e->setMaxLength(length);
        return e;
    };
    auto caption = [this](const QString& text) { return new QLabel(text, Panel1); };
    QXDBEdit_NAME = edit("QXDBEdit_NAME", m_profile.NameColumn, etString, 50);
    QXDBComboEdit_SELL_PRICE = new TSellPriceEdit(Panel1);
    QXDBComboEdit_SELL_PRICE->setObjectName(QStringLiteral("QXDBComboEdit_SELL_PRICE"));
    QXDBComboEdit_SELL_PRICE->setDataSource(DS);
    QXDBComboEdit_SELL_PRICE->setDataField(QStringLiteral("SELL_PRICE"));
    QXDBComboEdit_SELL_PRICE->setEditType(etFloat);
    QXDBComboEdit_SELL_PRICE->setMaxLength(10);
    QXDBComboEdit_SELL_PRICE->setButtonHint(QStringLiteral("成本价格"));
    QXDBComboEdit_SELL_PRICE->OnButtonClick = [this](QObject*) {
        RunGuarded(this, [this] { CostPriceButtonClick(); });
    };
    QXDBEdit_STORE_NUMBER = edit("QXDBEdit_STORE_NUMBER", m_profile.StoreColumn, etFloat, 12);
    QXDBEdit_NOTE = edit("QXDBEdit_NOTE", QStringLiteral("NOTE"), etString, 160);
    int noteRow = 3;
    if (!m_profile.WarrantyColumn.isEmpty()) {
        QXDBComboEdit_REPAIR_DATE = new TQXDBComboEdit(Panel1);
        QXDBComboEdit_REPAIR_DATE->setObjectName(QStringLiteral("QXDBComboEdit_REPAIR_DATE"));
        QXDBComboEdit_REPAIR_DATE->setDataSource(DS);
        QXDBComboEdit_REPAIR_DATE->setDataField(m_profile.WarrantyColumn);
        QXDBComboEdit_REPAIR_DATE->setEditType(etString);
        QXDBComboEdit_REPAIR_DATE->setMaxLength(10);
        QXDBComboEdit_REPAIR_DATE->setButtonHint(QStringLiteral("保修期限"));
        QXDBComboEdit_REPAIR_DATE->OnButtonClick = [this](QObject*) {
            RunGuarded(this, [this] { WarrantyButtonClick(); });
        };
        QXDBComboEdit_REPAIR_DATE->OnSelect = [this](QObject*, bool& keep) {
            RunGuarded(this, [&] { WarrantySelect(keep); });
        };
        grid->addWidget(caption(QStringLiteral("保修期限")), 3, 0);
        grid->addWidget(QXDBComboEdit_REPAIR_DATE, 3, 1);
        noteRow = 4;
    }

    grid->addWidget(caption(m_profile.NameCaption()), 1, 0);
    grid->addWidget(QXDBEdit_NAME, 1, 1, 1, 3);
    grid->addWidget(caption(QStringLiteral("销售价格")), 2, 0);
    grid->addWidget(QXDBComboEdit_SELL_PRICE, 2, 1);
    grid->addWidget(caption(QStringLiteral("库存数量")), 2, 2);
    grid->addWidget(QXDBEdit_STORE_NUMBER, 2, 3);
    grid->addWidget(caption(QStringLiteral("备注")), noteRow, 0);
    grid->addWidget(QXDBEdit_NOTE, noteRow, 1, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    Button_Print->setText(m_profile.TypeCaption());
    button_Ok->hide();
}

TEditCatalogueForm::~TEditCatalogueForm() { disconnect(m_stateLink); }

void TEditCatalogueForm::FormShow() {
    TQXBasePopEditShowForm::FormShow();
    move(x(), 50);
    // The type button follows the save button, not the print right.
    DS->Button_Print = nullptr;
    disconnect(m_stateLink);
    if (DataSet) m_stateLink = connect(DataSet.data(), &db::DataSet::StateChanged, this, [this] { FollowState(); });
    ApplyCostRight();
    FollowState();
    if (AddOnShow) Button_addClick();
    else if (EditOnShow) button_editClick();
    AddOnShow = EditOnShow = false;
    ShowTypePath();
}

void TEditCatalogueForm::ApplyCostRight() {
    // A shown edit keeps its area, so the width is set before the window
    // shows (the opener calls this after handing the rights).
    // A visible button that is disabled is hidden and takes no width.
    QXDBComboEdit_SELL_PRICE->setButtonVisible(true);
    QXDBComboEdit_SELL_PRICE->setButtonEnabled(Rights.Currency != 0);
    if (Rights.Currency) QXDBComboEdit_SELL_PRICE->setButtonWidth(kCostButtonWidth);
}

void TEditCatalogueForm::FollowState() {
    const bool editing = DataSet && DataSet->Editing();
    Button_Print->setEnabled(editing);
}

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
    if (TypePicker->PickerWindow()->ShowModal() != mrOk || !DataSet->Editing()) return;
    const QString chosen = TypePicker->ChosenNodeId();
    if (chosen == DataSet->FieldByName(m_profile.TypeIdColumn)->AsString()) return;
    DataSet->FieldByName(m_profile.TypeIdColumn)->SetAsString(chosen);
    DataSet->FieldByName(m_profile.TypeNameColumn)->SetAsString(TypePicker->ChosenNodeName());
    ShowTypePath();
}

void TEditCatalogueForm::CostPriceButtonClick() {
    // Without the cost right the button is hidden; its key is refused too.
    if (!Rights.Currency || !DataSet) return;
    EditCostPrice(this, *DataSet, m_profile.CostCaption, m_profile.NoCostRecord());
}

bool TEditCatalogueForm::PickWarranty() {
    // The stored table name is blank-padded; the pick list checks it
    // against the schema trimmed.
    return !RecordPickers::PickListValue(DataSet, m_profile.WarrantyColumn, QStringLiteral("保修期限"),
                                         m_profile.WarrantyTable.trimmed());
}

void TEditCatalogueForm::WarrantyButtonClick() {
    if (!QXDBComboEdit_REPAIR_DATE || !RecordPickers::Editing(DataSet)) return;
    PickWarranty();
}

void TEditCatalogueForm::WarrantySelect(bool& keepFocus) {
    // Enter opens the list only on an empty field, and then stays there; a
    // filled field moves on.
    if (!QXDBComboEdit_REPAIR_DATE || !RecordPickers::Editing(DataSet)) return;
    if (!QXDBComboEdit_REPAIR_DATE->text().trimmed().isEmpty()) return;
    keepFocus = true;
    PickWarranty();
}

TEditAdjunctForm::TEditAdjunctForm(QWidget* owner) : TEditCatalogueForm(CatalogueProfiles::Adjunct(), owner) {
    setObjectName(QStringLiteral("EditAdjunctForm"));
}

TEditEndProductForm::TEditEndProductForm(QWidget* owner)
    : TEditCatalogueForm(CatalogueProfiles::Endproduct(), owner) {
    setObjectName(QStringLiteral("EditEndProductForm"));
}
