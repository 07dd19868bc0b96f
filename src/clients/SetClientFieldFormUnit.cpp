#include "SetClientFieldFormUnit.h"

#include "ClientFieldsUnit.h"
#include "SelectClientFieldFormUnit.h"

#include "core/DMUnit.h"
#include "core/QXFun.h"
#include "framework/FormUnit.h"
#include "framework/QXEditUnit.h"
#include "framework/SelectItemFormUnit.h"

#include "platform/db/DataSet.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>

using ClientFields::TControlKind;
using SlotLayout::TPlacer;

namespace {

constexpr int kAddressButton = 21;
constexpr int kNoteButton = 22;

// The defaults the fixed buttons offer while the field table is empty.
struct TFixedDefault {
    int button;
    const char* fieldName;
    const char* displayName;
    const char* fieldWidth;
    const char* displayWidth;
};
const TFixedDefault kFixedDefaults[] = {
    {1, "CLIENT_ID", "客户编号", "20", "13"},
    {2, "CLIENT_NAME", "客户名称", "50", "40"},
    {kAddressButton, "CLIENT_ADD", "客户地址", "120", "80"},
    {kNoteButton, "TEXT_NOTE", "备注", "160", "80"},
};

int FixedButtonOf(const QString& column) {
    for (const TFixedDefault& d : kFixedDefaults)
        if (column == QLatin1String(d.fieldName)) return d.button;
    return 0;
}

}  // namespace

TSetClientFieldForm::TSetClientFieldForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("SetClientFieldForm"));
    setWindowTitle(QStringLiteral("客户资料字段设置窗口"));
    QFont f(QStringLiteral("宋体"));
    f.setPointSize(9);
    setFont(f);
    setFixedSize(809, 288);
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(0, 0, 809, 218);

    const SlotLayout::TSlotProfile& p = ClientFields::PreviewProfile();
    for (int i = 1; i <= 22; ++i) {
        auto* b = new QToolButton(Panel1);
        b->setObjectName(QStringLiteral("SpeedButton%1").arg(i));
        b->setText(QString::fromUtf8(SlotLayout::kEmptyCaption));
        b->setAutoRaise(true);
        b->setCursor(Qt::PointingHandCursor);
        b->setFocusPolicy(Qt::NoFocus);
        b->setGeometry(i <= 20 ? p.CaptionButtonOf(i)
                               : p.FullRows[i == kAddressButton ? ClientFields::kAddressRow : ClientFields::kNoteRow]
                                     .CaptionButton);
        connect(b, &QToolButton::clicked, this, [this, i] { RunGuarded(this, [this, i] { SpeedButtonClick(i); }); });
        SpeedButtons << b;
    }

    // Inert copies of the edit window's controls: the fixed four at their
    // places, the others out of view until a slot takes them.
    for (const ClientFields::TControlSpec& s : ClientFields::FieldControls()) {
        QWidget* w = nullptr;
        if (s.Kind == TControlKind::Text || s.Kind == TControlKind::Number) {
            auto* e = new TQXEdit(Panel1);
            e->setReadOnly(true);
            if (s.Kind == TControlKind::Number) e->setEditType(etFloat);
            w = e;
        } else {
            auto* e = new TQXComboEdit(Panel1);
            e->setEnabled(false);
            e->setButtonEnabled(false);
            if (s.Kind == TControlKind::DateButton) e->setEditType(etDate);
            w = e;
        }
        w->setObjectName(s.Name);
        w->setGeometry(p.Lefts[0], p.ParkTop, p.Width, p.Height);
        m_controls.insert(s.Name, w);
    }
    m_controls.value(QLatin1String(ClientFields::kNumberEdit))->setGeometry(p.SlotRect(1));
    m_controls.value(QLatin1String(ClientFields::kNameEdit))->setGeometry(p.SlotRect(2));
    for (int row : {ClientFields::kAddressRow, ClientFields::kNoteRow}) {
        const SlotLayout::TFullRowSpec& r = p.FullRows[row];
        const char* name = row == ClientFields::kAddressRow ? ClientFields::kAddressEdit : ClientFields::kNoteEdit;
        m_controls.value(QLatin1String(name))->setGeometry(r.Left, r.Top, r.Width, p.Height);
    }

    Label_Hint = new QLabel(QStringLiteral("地址字段、备注字段、字符字段9 可以输入160英文字符,其他字符字段可以输入50个英文字符"),
                            Panel1);
    Label_Hint->setObjectName(QStringLiteral("Label_Hint"));
    Label_Hint->setStyleSheet(QStringLiteral("color: red"));
    Label_Hint->move(158, 156);
    Label_Hint->adjustSize();

    auto* bottom = new QWidget(this);
    bottom->setGeometry(0, 218, 809, 70);
    Button_Close = new QPushButton(QStringLiteral("关闭"), bottom);
    Button_Close->setObjectName(QStringLiteral("Button_Close"));
    Button_Close->setAutoDefault(false);
    Button_Close->setGeometry(367, 22, 75, 25);
    connect(Button_Close, &QPushButton::clicked, this, &TSetClientFieldForm::Button_CloseClick);
}

void TSetClientFieldForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous()) return;
    CentreOnScreen(this);
    RunGuarded(this, [this] { FormShow(); });
}

void TSetClientFieldForm::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TSetClientFieldForm::FormShow() { LoadSlots(); }

void TSetClientFieldForm::LoadSlots() {
    const QList<ClientFields::TFieldRow> rows = ClientFields::ReadFieldRows(FieldsQuery);
    HasFieldRows = !rows.isEmpty();
    if (!HasFieldRows) {
        for (const TFixedDefault& d : kFixedDefaults) SlotButton(d.button)->setText(QString::fromUtf8(d.displayName));
        return;
    }
    for (const ClientFields::TFieldRow& r : rows) {
        if (const int button = FixedButtonOf(r.FieldName)) SlotButton(button)->setText(r.DisplayName);
        PlaceFieldControl(r.FieldName, r.FindType, r.Order, r.DisplayName);
    }
}

QWidget* TSetClientFieldForm::PlaceWith(TPlacer placer, const QString& column, const QString& findType, double slot,
                                    const QString& caption) {
    const SlotLayout::TFieldPlacement* e = SlotLayout::FindPlacement(ClientFields::Catalogue(), placer, column, findType);
    // The preview's note stands in its own row from the start.
    if (!e || e->FullRow >= 0) return nullptr;
    const SlotLayout::TSlotProfile& p = ClientFields::PreviewProfile();
    if (QWidget* twin = m_controls.value(e->Twin)) twin->move(twin->x(), p.ParkTop);
    QWidget* w = m_controls.value(e->Control);
    int k = 0;
    if (w && SlotLayout::WholeSlot(slot, k) && k >= e->FirstSlot && k <= e->LastSlot) {
        w->setGeometry(p.SlotRect(k));
        // Covers what stood in the slot before; that stays until covered.
        w->raise();
        SlotButton(k)->setText(caption);
    }
    return w;
}

void TSetClientFieldForm::SpeedButtonClick(int index) {
    // Marked first: a dialog cancelled or refused still counts as a change.
    FieldsChanged = true;
    TSelectClientFieldForm dialog(this);
    if (HasFieldRows) {
        QVariant key;
        switch (index) {
        case 1: key = QStringLiteral("CLIENT_ID"); break;
        case 2: key = QStringLiteral("CLIENT_NAME"); break;
        case kAddressButton: key = QStringLiteral("CLIENT_ADD"); break;
        case kNoteButton: key = QStringLiteral("TEXT_NOTE"); break;
        default: break;
        }
        const QString sql = key.isValid()
                                ? QStringLiteral("SELECT FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_TYPE, FIELD_FIND_TYPE, "
                                                 "FIELD_WIDTH, FIELD_DISPLAY_WIDTH, FIELD_ORDER_TYPE FROM "
                                                 "SYS_CLIENT_FIELD_TABLE WHERE FIELD_NAME = ?")
                                : QStringLiteral("SELECT FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_TYPE, FIELD_FIND_TYPE, "
                                                 "FIELD_WIDTH, FIELD_DISPLAY_WIDTH, FIELD_ORDER_TYPE FROM "
                                                 "SYS_CLIENT_FIELD_TABLE WHERE FIELD_ORDER = ?");
        const QVariant row =
            QXFun::GetRow(QString::fromLatin1(kDatabaseName), sql, {key.isValid() ? key : QVariant(index)});
        if (row.isValid()) {
            const QVariantList r = row.toList();
            dialog.FieldName = r.value(0).toString();
            dialog.DisplayName = r.value(1).toString();
            dialog.FieldType = r.value(2).toString();
            dialog.FindType = r.value(3).toString();
            dialog.FieldWidth = r.value(4).toString();
            dialog.DisplayWidth = r.value(5).toString();
            dialog.CheckBox1->setChecked(r.value(6).toString() == QStringLiteral("是"));
        }
    } else {
        for (const TFixedDefault& d : kFixedDefaults) {
            if (d.button != index) continue;
            dialog.FieldName = QLatin1String(d.fieldName);
            dialog.DisplayName = QString::fromUtf8(d.displayName);
            dialog.FieldType = QStringLiteral("String");
            dialog.FindType = QStringLiteral("T");
            dialog.FieldWidth = QLatin1String(d.fieldWidth);
            dialog.DisplayWidth = QLatin1String(d.displayWidth);
        }
    }
    dialog.SlotNumber = index == kAddressButton ? QStringLiteral("21")
                        : index == kNoteButton  ? QStringLiteral("26")
                                                : QString::number(index);
    if (dialog.exec() != QDialog::Accepted) return;
    SlotButton(index)->setText(dialog.DisplayName);
    if (index >= 3 && index <= 20) PlaceFieldControl(dialog.FieldName, dialog.FindType, index, dialog.DisplayName);
}

void TSetClientFieldForm::Button_CloseClick() { done(QDialog::Rejected); }
