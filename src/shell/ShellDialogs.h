#pragma once

#include <QObject>
#include <QPixmap>

#include <functional>
#include <initializer_list>

class QGridLayout;
class QHBoxLayout;
class QKeyEvent;
class QLineEdit;
class QPushButton;
class QWidget;
class TQXEdit;

// Small pieces the dialogs of the shell share.

// The window sees every key of its controls first (the form's key
// preview): `handler` answers true for a key it has dealt with, which then
// goes no further. Installed on the controls that exist when it is called.
void InstallKeyPreview(QWidget* form, std::function<bool(QKeyEvent*)> handler);

// F3 clicks `ok`, F4 clicks `close`; true when the key was one of them.
bool PressByFunctionKey(QKeyEvent* event, QPushButton* ok, QPushButton* close);

// A row of buttons at the right edge.
QHBoxLayout* ButtonRow(std::initializer_list<QPushButton*> buttons);

// A typed edit of the window named `name` with its caption, appended as the
// next row of the grid.
TQXEdit* AddCaptionedEdit(QWidget* window, QGridLayout* grid, const char* name, const QString& caption);

// Letters typed or pasted into the edit turn upper case at once.
void KeepUpperCase(QLineEdit* edit);

// The picture of a key, for the log-on window.
QPixmap KeyPicture(int size);

// The picture that fills the left side of the set-up window.
QPixmap EnrolPicture(const QSize& size);
