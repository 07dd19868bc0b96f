/*
 * Asks for the width and height of a custom paper size. Both edits send their key presses through
 * eventFilter, which turns Enter into a step to the next field, and the dialog accepts only once
 * neither field is blank.
 */
#include "SetPrintPaperFormUnit.h"

#include "reports/dialogs/DesignerDialogParts.h"

#include "framework/controls/QXEditUnit.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace {

// Both fields are built here so that they share the integer type and the limit of seven
// characters.
TQXEdit* SizeEdit(QWidget* owner, const char* name) {
    auto* edit = new TQXEdit(owner);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setEditType(etInteger);
    edit->setMaxLength(7);
    edit->setFocusColorChange(false);
    return edit;
}

}  // namespace

TSetPrintPaperForm::TSetPrintPaperForm(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("SetPrintPaperForm"));
    setWindowTitle(QStringLiteral("自定义纸张大小设置窗口"));
    Label1 = new QLabel(QStringLiteral("单位:毫米"), this);
    Label2 = new QLabel(QStringLiteral("纸张宽度"), this);
    Label3 = new QLabel(QStringLiteral("纸张高度"), this);
    QXEdit1 = SizeEdit(this, "QXEdit1");
    QXEdit2 = SizeEdit(this, "QXEdit2");
    Button_ok = DesignerDialogParts::Button(this, "Button_ok", "确定");
    Button_Close = DesignerDialogParts::Button(this, "Button_Close", "关闭");
    auto* layout = new QGridLayout(this);
    layout->addWidget(Label1, 0, 1);
    layout->addWidget(Label2, 1, 0);
    layout->addWidget(QXEdit1, 1, 1);
    layout->addWidget(Label3, 2, 0);
    layout->addWidget(QXEdit2, 2, 1);
    layout->addWidget(Button_ok, 3, 0);
    layout->addWidget(Button_Close, 3, 1);
    // Without the filter Enter would go to the edit and then to the dialog, where it can press a
    // button.
    for (TQXEdit* edit : {QXEdit1, QXEdit2}) edit->installEventFilter(this);
    connect(Button_ok, &QPushButton::clicked, this, &TSetPrintPaperForm::Button_okClick);
    connect(Button_Close, &QPushButton::clicked, this, &TSetPrintPaperForm::Button_CloseClick);
}

void TSetPrintPaperForm::showEvent(QShowEvent* event) {
    // The focus is set after the base class has handled the event, and again at each showing.
    QDialog::showEvent(event);
    FormShow();
}

void TSetPrintPaperForm::FormShow() { QXEdit1->setFocus(Qt::OtherFocusReason); }

bool TSetPrintPaperForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Key_Return is the main key, Key_Enter the one on the keypad.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            // True ends the key press here; other keys go on to the base class.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TSetPrintPaperForm::Button_okClick() {
    // Only blank fields are refused here; the numbers themselves are not compared with any limit.
    if (QXEdit1->text().trimmed().isEmpty()) {
        DesignerDialogParts::Refuse(QXEdit1, "必须输入纸张宽度");
        return;
    }
    if (QXEdit2->text().trimmed().isEmpty()) {
        DesignerDialogParts::Refuse(QXEdit2, "必须输入纸张高度");
        return;
    }
    accept();
}

void TSetPrintPaperForm::Button_CloseClick() { reject(); }
