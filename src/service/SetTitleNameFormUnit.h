#pragma once

#include <QDialog>
#include <QString>

class QKeyEvent;
class QPushButton;
class QShowEvent;
class TQXEdit;

// "标题编辑修改窗口": renames a service-record kind. The caller fills one of
// the two titles (the kind's current one), which selects the kind, and
// shows the dialog modally. "保存" stores the trimmed title in the kind's
// two program rows in one transaction, then puts it into the run context
// and tells the main window (a posted message: the kind's menu entries and
// tool-button hint); a refusal or a failed store keeps the dialog open and
// changes nothing. Esc runs "保存".
class TSetTitleNameForm : public QDialog {
    Q_OBJECT
public:
    explicit TSetTitleNameForm(QWidget* parent = nullptr);

    QString FirstTitle;
    QString SecondTitle;

    TQXEdit* Edit1;
    QPushButton* Button_Save;
    QPushButton* Button_Close;

    void FormShow();
    void Button_SaveClick();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
