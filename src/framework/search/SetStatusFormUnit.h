#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QKeyEvent;
class QLabel;
class QPushButton;
class QShowEvent;
class TQXComboBox;

// "状态选择窗口": the caller fills the list with the status texts, sets the
// record's current status and reads the chosen text after OK. The other
// status is preselected.
class TSetStatusForm : public QDialog {
    Q_OBJECT
public:
    explicit TSetStatusForm(QWidget* parent = nullptr);

    QString CurrentStatus;

    void FormCreate();
    void FormShow();
    void Button_okClick();
    void Button_CloseClick();

    TQXComboBox* QXComboBox1;
    QLabel* Label1;
    QCheckBox* CheckBox1;
    QPushButton* Button_ok;
    QPushButton* Button_Close;

protected:
    void showEvent(QShowEvent* event) override;
};
