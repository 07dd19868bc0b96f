#pragma once

#include "framework/forms/FormUnit.h"

class QLabel;
class QPushButton;
class QLineEdit;

// "报表模板标题录入编辑选择窗口": the title a template is filed under in the
// database. OK only with a title that is not blank; the designer reads it
// from the edit afterwards.
class TSavePrintTableForm : public TForm {
    Q_OBJECT
public:
    explicit TSavePrintTableForm(QWidget* owner = nullptr);

    // Titles are held to this many characters.
    static constexpr int kMaxTitle = 50;

    QString Title() const;

    void FormShow() override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    void Button_okClick();
    void Button_closeClick();

    QLabel* Label1;
    QLineEdit* Edit1;
    QPushButton* Button_ok;
    QPushButton* Button_close;
};

// The refusal both template dialogs give a blank title: the prompt
// "必须输入报表模板标题" and the focus back on the edit. False for a blank one.
bool CheckTemplateTitle(QWidget* edit, const QString& title);
