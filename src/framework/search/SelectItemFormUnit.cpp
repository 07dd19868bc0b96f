/*
 * Provides a radio group, a one-button window around it and a centring helper. The caller adds the
 * options before showing the window, because PrepareForShow sizes the group by their count and
 * picks the default. Confirming turns the zero-based index of the group into the one-based
 * ChosenNumber.
 */
#include "SelectItemFormUnit.h"

#include "core/QXFun.h"

#include <QButtonGroup>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

TRadioGroup::TRadioGroup(QWidget* parent)
    : QGroupBox(parent), m_buttons(new QButtonGroup(this)), m_layout(new QVBoxLayout(this)) {
    m_buttons->setExclusive(true);
    m_layout->setContentsMargins(8, 4, 8, 4);
    m_layout->setSpacing(0);
}

// The button's id and name both come from the item count before the text is appended: the first
// item gets id 0 and the name RadioButton1. Appending earlier would shift both.
void TRadioGroup::AddItem(const QString& text) {
    auto* b = new QRadioButton(text, this);
    b->setObjectName(QStringLiteral("RadioButton%1").arg(m_items.size() + 1));
    m_buttons->addButton(b, int(m_items.size()));
    m_layout->addWidget(b);
    m_items << text;
}

int TRadioGroup::ItemIndex() const { return m_buttons->checkedId(); }

// With three items, index 7 checks item 2. An empty group takes the clearing branch, so no missing
// button is dereferenced below.
void TRadioGroup::setItemIndex(int index) {
    if (m_items.isEmpty() || index < 0) {
        // An exclusive group never lets its last checked button go.
        m_buttons->setExclusive(false);
        for (QAbstractButton* b : m_buttons->buttons()) b->setChecked(false);
        m_buttons->setExclusive(true);
        return;
    }
    Button(qMin(index, Count() - 1))->setChecked(true);
}

// Null for an id that no item has, including the -1 that ItemIndex gives when nothing is checked;
// PrepareForShow relies on that.
QRadioButton* TRadioGroup::Button(int index) const {
    return qobject_cast<QRadioButton*>(m_buttons->button(index));
}

void TRadioGroup::PrepareForShow() {
    switch (Count()) {
    case 2: resize(width(), 89); break;
    case 3: resize(width(), 113); break;
    case 4: resize(width(), 129); break;
    default: break;
    }
    // An index set by the caller is kept. The default comes before the focus, since the focus goes
    // to the checked button; an empty group takes it itself.
    if (ItemIndex() < 0 && Count() > 0) setItemIndex(0);
    if (QRadioButton* b = Button(ItemIndex())) b->setFocus(Qt::OtherFocusReason);
    else setFocus(Qt::OtherFocusReason);
}

void CentreOnScreen(QWidget* window) {
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    // The frame includes the title bar, and move() places the frame's corner, so the two agree.
    // The available area leaves out task bars.
    QRect r = window->frameGeometry();
    r.moveCenter(screen->availableGeometry().center());
    window->move(r.topLeft());
}

TSelectItemForm::TSelectItemForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("SelectItemForm"));
    setWindowTitle(QStringLiteral("打印选择窗口"));
    setFont(QFont(QStringLiteral("宋体"), 9));
    setFixedSize(396, 188);

    RadioGroup = new TRadioGroup(this);
    RadioGroup->setObjectName(QStringLiteral("RadioGroup"));
    RadioGroup->setGeometry(12, 8, 372, 128);

    Button_ok = new QPushButton(QStringLiteral("确定"), this);
    Button_ok->setObjectName(QStringLiteral("Button_ok"));
    Button_ok->setGeometry(160, 150, 75, 25);

    connect(Button_ok, &QPushButton::clicked, this, &TSelectItemForm::Button_okClick);
}

void TSelectItemForm::FormShow() {
    CentreOnScreen(this);
    RadioGroup->PrepareForShow();
}

// The number is stored before accept() ends the modal loop, so the caller can read it at once. A
// refused press leaves the earlier number as it was.
void TSelectItemForm::Button_okClick() {
    if (RadioGroup->ItemIndex() < 0) {
        QXFun::ShowPrompt(QStringLiteral("必须选择一个选项"));
        return;
    }
    m_chosenNumber = RadioGroup->ItemIndex() + 1;
    accept();
}

void TSelectItemForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

// Going through click() keeps the check for a missing choice: Esc with nothing checked prompts and
// leaves the window open. QDialog's own handling would reject.
void TSelectItemForm::keyPressEvent(QKeyEvent* event) {
    // The only button is also the cancel button: Esc confirms.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        Button_ok->click();
        return;
    }
    QDialog::keyPressEvent(event);
}
