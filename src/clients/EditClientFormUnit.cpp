#include "EditClientFormUnit.h"

#include "ClientFieldsUnit.h"
#include "SelectClientRegionFormUnit.h"

#include "core/QXFun.h"
#include "core/QXFunTrees.h"
#include "core/QXQueryUnit.h"
#include "framework/QX3DLABELUnit.h"
#include "framework/QXEditUnit.h"
#include "framework/QXPanelUnit.h"

#include "platform/Tag.h"

#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QVBoxLayout>

using ClientFields::TControlKind;
using SlotLayout::TPlacer;

namespace {

constexpr int kTopHeight = 32;
constexpr int kFieldHeight = 189;
constexpr int kButtonHeight = 72;
constexpr int kFullRowLabels = 2;

QString Design(const char* text) { return QString::fromUtf8(text); }

}  // namespace

TEditClientForm::TEditClientForm(QWidget* owner) : TQXBasePopEditShowForm(owner) {
    setObjectName(QStringLiteral("EditClientForm"));
    setWindowTitle(QStringLiteral("客户资料录入编辑窗口"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(807, kTopHeight + kFieldHeight + kButtonHeight);

    // The region band above the field panel.
    Panel_Top = new TQXPanel(this);
    Panel_Top->setObjectName(QStringLiteral("Panel_Top"));
    Panel_Top->setFaceColor(QXFun::ColorFromRef(16761414));
    Panel_Top->setColor(QXFun::ColorFromRef(16761414));
    Panel_Top->setBorderLine(blNone);
    Panel_Top->setShadowWidth(0);
    Panel_Top->setFixedHeight(kTopHeight);
    Label_Region = new TQX3DLabel(Panel_Top);
    Label_Region->setObjectName(QStringLiteral("Label_Region"));
    Label_Region->setDrawType(dtLightInsert);
    Label_Region->setLightColor(Qt::white);
    Label_Region->setDarkColor(Qt::black);
    Label_Region->setTransparent(true);
    Label_Region->move(3, 9);
    Label_Region->setCaption(QStringLiteral("查找条件："));
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->insertWidget(0, Panel_Top);
    Panel1->setFixedHeight(kFieldHeight);
    Panel2->setFixedHeight(kButtonHeight);
    PlaceButtons();

    // Captions: slots 1 to 20, the address and note rows, the money row.
    for (int i = 1; i <= 20 + kFullRowLabels + 4; ++i) {
        auto* l = new QLabel(Design(SlotLayout::kEmptyCaption), Panel1);
        l->setObjectName(QStringLiteral("Label%1").arg(i));
        l->setAlignment(Qt::AlignRight | Qt::AlignTop);
        m_labels << l;
    }
    m_labels[0]->setText(QStringLiteral("档案编号"));
    m_labels[1]->setText(QStringLiteral("档案名称"));

    const SlotLayout::TSlotProfile& p = ClientFields::EditProfile();
    for (const ClientFields::TControlSpec& s : ClientFields::FieldControls()) {
        QWidget* w = nullptr;
        if (s.Kind == TControlKind::Text || s.Kind == TControlKind::Number) {
            auto* e = new TQXDBEdit(Panel1);
            if (s.Kind == TControlKind::Number) {
                e->setEditType(etFloat);
                e->setMaxLength(12);
            }
            w = e;
        } else {
            auto* e = new TQXDBComboEdit(Panel1);
            if (s.Kind == TControlKind::DateButton) {
                e->setEditType(etDate);
                const int n = s.Field.right(1).toInt();
                e->OnButtonClick = [this, n](QObject*) { RunGuarded(this, [this, n] { DateFieldButtonClick(n); }); };
                e->OnSelect = [this, n](QObject*, bool& keep) { DateFieldSelect(n, keep); };
            } else if (s.Kind == TControlKind::PickListButton) {
                e->setButtonWidth(19);
            } else {
                e->OnButtonClick = [this](QObject*) {
                    RunGuarded(this, [this] { QXDBComboEdit_CLIENT_EMPLOYEE_NAMEButtonClick(); });
                };
            }
            w = e;
        }
        w->setObjectName(s.Name);
        // Out of view and out of the focus chain until a row places it.
        w->setGeometry(p.Lefts[0], p.ParkTop, p.Width, p.Height);
        w->setFocusPolicy(Qt::NoFocus);
        w->hide();
        m_controls.insert(s.Name, w);
        m_fieldOf.insert(s.Name, s.Field);
    }
    QXDBEdit_CLIENT_ID = static_cast<TQXDBEdit*>(m_controls.value(QLatin1String(ClientFields::kNumberEdit)));
    QXDBEdit_CLIENT_NAME = static_cast<TQXDBEdit*>(m_controls.value(QLatin1String(ClientFields::kNameEdit)));
    QXDBEdit_CLIENT_ADD = static_cast<TQXDBEdit*>(m_controls.value(QLatin1String(ClientFields::kAddressEdit)));
    QXDBEdit_TEXT_NOTE = static_cast<TQXDBEdit*>(m_controls.value(QLatin1String(ClientFields::kNoteEdit)));

    // The money totals: written by the sales windows, shown here only.
    for (int i = 0; i < p.FixedRow.size(); ++i) {
        const ClientFields::TControlSpec& s = ClientFields::MoneyControls()[i];
        auto* e = new TQXDBEdit(Panel1);
        e->setObjectName(s.Name);
        e->setEditType(etFloat);
        e->setMaxLength(12);
        e->setDataSource(DS);
        e->setDataField(s.Field);
        SetTag(e, SwitchTag::kFixed);
        e->setFocusPolicy(Qt::ClickFocus);
        m_controls.insert(s.Name, e);
        m_fieldOf.insert(s.Name, s.Field);
    }

    // The number and name are bound from the start.
    Bind(QLatin1String(ClientFields::kNumberEdit));
    Bind(QLatin1String(ClientFields::kNameEdit));
    m_rows = std::make_unique<SlotLayout::TPlacedRows>(p);

    // The region button stands where the print button was.
    Button_Print->setText(QStringLiteral("客户区域"));
    button_Ok->setText(QStringLiteral("审核[F3]"));
    button_Ok->hide();
    DS->Button_New = Button_Print;
    DS->Button_Check = button_Ok;
    DS->Button_Print = nullptr;
    DS->OnStateChange = [this](db::DataSource&) { DSStateChange(); };
}

TEditClientForm::~TEditClientForm() = default;

void TEditClientForm::PlaceButtons() {
    // Drawn in two rows, not flowed.
    delete Panel2->layout();
    struct Place {
        QPushButton* button;
        int left;
        int top;
    };
    const Place places[] = {{Button_add, 175, 9},    {button_edit, 251, 9},   {button_delete, 327, 9},
                            {button_save, 403, 9},   {button_cancel, 479, 9}, {Button_Print, 555, 9},
                            {button1_first, 213, 36}, {button1_prior, 289, 36}, {button1_next, 365, 36},
                            {button1_last, 441, 36},  {button_close, 517, 36},  {button_Ok, 631, 9}};
    for (const Place& p : places) p.button->setGeometry(p.left, p.top, 76, 27);
}

void TEditClientForm::FormCreate() {
    TQXBasePopEditShowForm::FormCreate();
    QXChild->RestoreTop = 160;
}

void TEditClientForm::FormShow() {
    TQXBasePopEditShowForm::FormShow();
    move(x(), 50);
    LayoutFields();
    QString region;
    if (DataSet && DataSet->Active())
        if (db::Field* f = DataSet->FindField(QStringLiteral("CLIENT_REGION_ID"))) region = f->AsString();
    if (region.isEmpty()) region = DefaultRegionId;
    if (AddOnShow) {
        Button_add->click();
    } else if (!region.isEmpty() && region != QLatin1String("G001")) {
        ShowRegionPath(region);
    } else {
        Label_Region->setCaption(QString());
    }
    if (Button_add->isHidden()) {
        const std::pair<QPushButton*, int> lefts[] = {
            {button_edit, 213}, {button_delete, 289}, {button_save, 365}, {button_cancel, 441}, {Button_Print, 517}};
        for (const auto& [b, left] : lefts) b->move(left, b->y());
    }
    if (EditOnShow) button_edit->click();
    DSStateChange();
    if (DataSet && DataSet->Editing()) QXDBEdit_CLIENT_ID->setFocus(Qt::OtherFocusReason);
}

void TEditClientForm::ShowRegionPath(const QString& regionId) {
    Label_Region->setCaption(QXFun::GetRegionPath(regionId));
    Label_Region->setAlignment(Qt::AlignHCenter);
    Label_Region->setAutoSize(false);
    Label_Region->resize(777, Label_Region->height());
}

void TEditClientForm::DSStateChange() { Button_Print->setEnabled(button_save->isEnabled()); }

void TEditClientForm::Bind(const QString& control) {
    QWidget* w = m_controls.value(control);
    const QString field = m_fieldOf.value(control);
    if (auto* e = qobject_cast<TQXDBEdit*>(w)) {
        e->setDataSource(DS);
        e->setDataField(field);
    } else if (auto* b = qobject_cast<TQXDBComboEdit*>(w)) {
        b->setDataSource(DS);
        b->setDataField(field);
    }
}

QWidget* TEditClientForm::SlotControl(int slot) const {
    if (slot < 3 || slot > 20) return nullptr;
    const SlotLayout::TSlotEntry& e = m_rows->Slot(slot);
    return e.Widens ? m_controls.value(e.Control) : nullptr;
}

QLabel* TEditClientForm::SlotLabel(int slot) const { return m_labels.value(slot - 1); }

void TEditClientForm::LayoutFields() {
    m_rows = std::make_unique<SlotLayout::TPlacedRows>(ClientFields::EditProfile());
    ClientFields::StartLayout(*m_rows);
    const QList<ClientFields::TFieldRow> rows = ClientFields::ReadFieldRows(FieldsQuery);
    for (const ClientFields::TFieldRow& r : rows) {
        Bind(ClientFields::PlaceByName(*m_rows, r.FieldName, r.DisplayName));
        PlaceFieldControl(r.FieldName, r.FindType, r.Order, r.DisplayName);
    }
    if (rows.isEmpty()) {
        ClientFields::PlaceMinimal(*m_rows);
        Bind(QLatin1String(ClientFields::kNoteEdit));
    }
    TidyLayout();
}

QWidget* TEditClientForm::PlaceWith(TPlacer placer, const QString& column, const QString& findType, double slot,
                                const QString& caption) {
    const SlotLayout::TFieldPlacement* e = SlotLayout::FindPlacement(ClientFields::Catalogue(), placer, column, findType);
    if (!e) return nullptr;
    Bind(e->Control);
    SlotLayout::PlaceByCatalogue(*m_rows, *e, slot, caption);
    return m_controls.value(e->Control);
}

void TEditClientForm::ApplyCaption(QLabel* label, const SlotLayout::TCaptionPlace& place) {
    label->setText(place.Text);
    // Right-aligned against its control: the label grows to the left.
    const int width = label->fontMetrics().horizontalAdvance(place.Text) + 2;
    const int height = qMax(12, label->fontMetrics().height());
    label->setGeometry(place.Right - width, place.Top, width, height);
    label->setVisible(place.Visible);
}

void TEditClientForm::TidyLayout() {
    m_layout = SlotLayout::LayOut(*m_rows);
    const SlotLayout::TSlotProfile& p = m_rows->Profile();
    for (int k = 1; k <= p.SlotCount(); ++k) ApplyCaption(SlotLabel(k), m_layout.SlotCaptions[k]);
    for (int r = 0; r < kFullRowLabels; ++r) ApplyCaption(SlotLabel(21 + r), m_layout.FullRowCaptions[r]);
    for (int i = 0; i < p.FixedRow.size(); ++i) {
        const SlotLayout::TFixedControl& f = p.FixedRow[i];
        ApplyCaption(m_labels[20 + kFullRowLabels + i], {f.Caption, true, f.CaptionRight, f.Rect.top() + p.CaptionDrop, {}});
    }
    QWidget* previous = nullptr;
    for (auto it = m_controls.cbegin(); it != m_controls.cend(); ++it) {
        if (m_layout.Find(it.key())) continue;
        // Left alone by every row: out of view, out of the focus chain.
        QWidget* w = it.value();
        w->move(w->x(), p.ParkTop);
        w->setFocusPolicy(Qt::NoFocus);
        w->hide();
    }
    for (const SlotLayout::TControlPlace& c : m_layout.Controls) {
        QWidget* w = m_controls.value(c.Control);
        if (!w) continue;
        w->setGeometry(c.Rect);
        w->setVisible(c.Visible);
        if (!c.Visible || c.Tab < 0) {
            w->setFocusPolicy(c.Visible ? Qt::ClickFocus : Qt::NoFocus);
            continue;
        }
        w->setFocusPolicy(Qt::StrongFocus);
        if (previous) QWidget::setTabOrder(previous, w);
        previous = w;
    }
    // The buttons follow the last field in the focus chain.
    for (QPushButton* b : {Button_add, button_edit, button_delete, button_save, button_cancel, Button_Print,
                           button1_first, button1_prior, button1_next, button1_last, button_close}) {
        if (previous) QWidget::setTabOrder(previous, b);
        previous = b;
    }
}

void TEditClientForm::DateFieldButtonClick(int n) {
    if (!DataSet || !DataSet->Editing()) return;
    auto* edit = static_cast<QLineEdit*>(m_controls.value(QStringLiteral("QXDBComboEdit_DATE_FIELD%1").arg(n)));
    const QString date = QXFun::PickDate(edit->text(), RunContext.Today);
    if (!date.isEmpty()) DataSet->FieldByName(QStringLiteral("DATE_FIELD%1").arg(n))->SetAsString(date);
}

void TEditClientForm::DateFieldSelect(int n, bool& keepFocus) {
    if (!DataSet || !DataSet->Editing()) return;
    auto* edit = static_cast<QLineEdit*>(m_controls.value(QStringLiteral("QXDBComboEdit_DATE_FIELD%1").arg(n)));
    if (!edit->text().trimmed().isEmpty()) return;
    const QString date = QXFun::PickDate(edit->text(), RunContext.Today);
    if (date.isEmpty()) {
        keepFocus = true;
        return;
    }
    DataSet->FieldByName(QStringLiteral("DATE_FIELD%1").arg(n))->SetAsString(date);
}

void TEditClientForm::QXDBComboEdit_CLIENT_EMPLOYEE_NAMEButtonClick() {
    if (!EmployeePicker || !DataSet || !DataSet->Editing()) return;
    QString name;
    if (EmployeePicker(name)) DataSet->FieldByName(QStringLiteral("CLIENT_EMPLOYEE_NAME"))->SetAsString(name);
}
