#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class TQXEdit;

// "自定义纸张大小设置窗口": a paper width and height in millimetres. Enter
// moves from field to field; OK refuses an empty one.
class TSetPrintPaperForm : public QDialog {
    Q_OBJECT
public:
    explicit TSetPrintPaperForm(QWidget* owner = nullptr);

    void FormShow();
    void Button_okClick();
    void Button_CloseClick();

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    TQXEdit* QXEdit1;  // width
    TQXEdit* QXEdit2;  // height
    QPushButton* Button_ok;
    QPushButton* Button_Close;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};
