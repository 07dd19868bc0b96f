/*
 * Lets the user choose a status from the texts the caller has put into the combo box. The list and
 * CurrentStatus must be set before the window is shown, because FormShow uses both to preselect an
 * entry. After Accepted the caller reads the text from the box.
 */
#include "SetStatusFormUnit.h"

#include "framework/controls/QXEditUnit.h"
#include "SelectItemFormUnit.h"

#include "core/QXFun.h"
#include "core/RunContext.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

TSetStatusForm::TSetStatusForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("SetStatusForm"));
    setWindowTitle(QStringLiteral("状态选择窗口"));
    Label1 = new QLabel(QStringLiteral("状态"), this);
    QXComboBox1 = new TQXComboBox(this);
    QXComboBox1->setObjectName(QStringLiteral("QXComboBox1"));
    QXComboBox1->setEditable(false);
    CheckBox1 = new QCheckBox(QStringLiteral("全部审核"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    // Starts hidden, and this class neither shows nor reads it; a caller that needs it does both.
    CheckBox1->hide();
    Button_ok = new QPushButton(QStringLiteral("确定"), this);
    Button_ok->setObjectName(QStringLiteral("Button_ok"));
    Button_Close = new QPushButton(QStringLiteral("关闭"), this);
    Button_Close->setObjectName(QStringLiteral("Button_Close"));
    auto* layout = new QGridLayout(this);
    layout->addWidget(Label1, 0, 0);
    layout->addWidget(QXComboBox1, 0, 1, 1, 2);
    layout->addWidget(CheckBox1, 1, 1);
    layout->addWidget(Button_ok, 2, 1);
    layout->addWidget(Button_Close, 2, 2);
    connect(Button_ok, &QPushButton::clicked, this, &TSetStatusForm::Button_okClick);
    connect(Button_Close, &QPushButton::clicked, this, &TSetStatusForm::Button_CloseClick);
    // Runs last because FormCreate uses the combo box created above.
    FormCreate();
}

void TSetStatusForm::FormCreate() { QXComboBox1->setColorOnFocus(QXFun::ColorFromRef(RunContext.FocusColor)); }

void TSetStatusForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    CentreOnScreen(this);
    FormShow();
}

void TSetStatusForm::FormShow() {
    if (!CurrentStatus.isEmpty()) {
        const int current = QXComboBox1->findText(CurrentStatus);
        // Of two entries the one that is not current is chosen: current 0 selects 1, current 1
        // selects 0. A status not in the list (-1) and a single entry both give 0. With an empty
        // CurrentStatus the caller's own selection stays.
        QXComboBox1->setCurrentIndex(current == 0 && QXComboBox1->count() > 1 ? 1 : 0);
    }
    QXComboBox1->setFocus(Qt::OtherFocusReason);
}

// An empty list also ends here, as its current text is empty.
void TSetStatusForm::Button_okClick() {
    if (QXComboBox1->currentText().trimmed().isEmpty()) {
        QXFun::ShowPrompt(QStringLiteral("必须选择状态"));
        QXComboBox1->setFocus(Qt::OtherFocusReason);
        return;
    }
    done(QDialog::Accepted);
}

void TSetStatusForm::Button_CloseClick() { done(QDialog::Rejected); }
