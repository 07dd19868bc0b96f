#pragma once

#include <QDialog>
#include <QString>

class QPlainTextEdit;
class QPushButton;

// "信息显示窗口": shows a text the caller fills in (Memo1) and can save it
// to a file, proposed as FileName.
class TErrorMsgForm : public QDialog {
    Q_OBJECT
public:
    explicit TErrorMsgForm(QWidget* parent = nullptr);

    QString FileName;

    // Writes the lines in UTF-8 to the file the user picks; a file that
    // cannot be written whole is not left behind, and the user is told
    // which file failed.
    void Button_SaveClick();
    void Button_CloseClick();

    QPlainTextEdit* Memo1;
    QPushButton* Button_Close;
    QPushButton* Button_Save;
};
