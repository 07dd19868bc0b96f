#pragma once

class QCheckBox;
class QDialog;
class QPushButton;
class QSpinBox;
class QWidget;

// The controls the designer dialogs are made of, each with its object name
// and caption, so that a test finds them by name.
namespace DesignerDialogParts {

QPushButton* Button(QWidget* owner, const char* name, const char* text);
QCheckBox* CheckBox(QWidget* owner, const char* name, const char* text);
QSpinBox* SpinEdit(QWidget* owner, const char* name, int low, int high);
// "确定" (the default button) and "取消" rejecting the dialog; OK accepts it
// unless the dialog checks its fields first.
void OkCancel(QDialog* dialog, QPushButton*& ok, QPushButton*& cancel, bool okAccepts = true);

// A field the dialog refuses: the prompt, then the focus back on it.
void Refuse(QWidget* field, const char* text);

}  // namespace DesignerDialogParts
