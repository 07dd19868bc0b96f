/*
 * Creates the buttons, check boxes and spin edits shared by the designer dialogs. Each control
 * gets its owner as Qt parent, which deletes it, so callers keep plain pointers. Placing the
 * controls in a layout is left to the caller.
 */
#include "DesignerDialogParts.h"

#include "core/QXFun.h"

#include <QCheckBox>
#include <QDialog>
#include <QPushButton>
#include <QSpinBox>

namespace DesignerDialogParts {

QPushButton* Button(QWidget* owner, const char* name, const char* text) {
    // Captions are UTF-8 because they hold Chinese text; object names are read as Latin-1 and
    // should stay ASCII.
    auto* button = new QPushButton(QString::fromUtf8(text), owner);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

QCheckBox* CheckBox(QWidget* owner, const char* name, const char* text) {
    auto* box = new QCheckBox(QString::fromUtf8(text), owner);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

QSpinBox* SpinEdit(QWidget* owner, const char* name, int low, int high) {
    auto* edit = new QSpinBox(owner);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setRange(low, high);
    return edit;
}

// Both pointers are set through references, so the caller can lay the buttons out right after.
// With okAccepts false the caller must connect OK itself.
void OkCancel(QDialog* dialog, QPushButton*& ok, QPushButton*& cancel, bool okAccepts) {
    ok = Button(dialog, "OKBtn", "确定");
    ok->setDefault(true);
    cancel = Button(dialog, "CancelBtn", "取消");
    if (okAccepts) QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
}

void Refuse(QWidget* field, const char* text) {
    QXFun::ShowPrompt(QString::fromUtf8(text));
    field->setFocus(Qt::OtherFocusReason);
}

}  // namespace DesignerDialogParts
