#pragma once

#include "ShellDialogs.h"

#include <QString>

class QLabel;
class TQXComboBox;
class TQXEdit;
class TQXThread;

// What the set-up window records: the company (the root row "G001" of the
// company tree) and the first administrator.
struct TEnrolment {
    QString CompanyName;
    QString Address;
    QString Postcode;
    QString Phone;
    QString Fax;
    QString UserId;
    QString UserName;
    QString Password;
};

// Writes the company row, replaces the user of that number by the
// administrator and gives the administrator every right in every program,
// all in one transaction: a failure rolls everything back and shows
// "单位名称注册错误" (the company row) or "用户注册错误" (the user or the
// rights), then raises the silent abort. All other users' rights rows go.
void RegisterEnrolment(const QString& databaseName, const TEnrolment& enrolment);

// The (group, program) pairs of the administrator's rights rows.
struct TProgramKey {
    int Group;
    int Program;
};
QList<TProgramKey> AdministratorPrograms();

// One row of the report-template list that set-up writes.
struct TTemplateListRow {
    const char* Id;
    const char* Index;
    const char* Name;
};
QList<TTemplateListRow> SeededTemplates();

// Appends the seeded rows of the template list one by one, with the
// progress window; a failing row stops the seeding with
// "报表建立过程发生错误", and the rows before it stay.
void SeedTemplateList(const QString& databaseName, TQXThread& progress);

// The first-run set-up window, shown when no administrator exists.
class TEnrolForm : public TShellDialog {
    Q_OBJECT
public:
    explicit TEnrolForm(QWidget* parent = nullptr);

    TQXEdit* QXEdit1;  // company name
    TQXEdit* QXEdit9;  // address
    TQXEdit* QXEdit6;  // postcode
    TQXEdit* QXEdit8;  // phone
    TQXEdit* QXEdit7;  // fax
    TQXEdit* QXEdit4;  // user number
    TQXEdit* QXEdit5;  // user name
    TQXEdit* QXEdit2;  // password
    TQXEdit* QXEdit3;  // confirmation
    TQXComboBox* QXComboBox1;
    QPushButton* Button_Ok;
    QPushButton* Button_Close;
    TQXThread* QXThread;

    void FormCreate();
    void FormShow() override;
    bool QXEdit1KeyDown(QObject* sender, QKeyEvent* event);
    void Button_OkClick();
    void Button_CloseClick();

private:
    // The numbering window, shown modally while this window is hidden.
    void ShowNumbering();

    QLabel* m_imeLabel;
};
