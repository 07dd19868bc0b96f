// Opens the users window over 40 fixture users, for looking at it on a
// screen. "rights": the rights page, with a user, a group and a program
// chosen and two boxes checked.

#include "UsersFixture.h"

#include "core/RunContext.h"
#include "framework/controls/QXEditUnit.h"
#include "framework/forms/QXPageControlUnit.h"
#include "shell/UserFormUnit.h"

#include <QApplication>
#include <QComboBox>
#include <QTimer>

int main(int argc, char** argv) {
    UsersDemo demo(argc, argv);
    RunContext.UserId = QStringLiteral("0001");
    RunContext.UserName = QStringLiteral("系统管理员");
    RunContext.IsAdministrator = true;
    TUserForm* form = TForm::Create<TUserForm>();
    form->show();
    if (demo.app.arguments().contains(QStringLiteral("rights"))) {
        QTimer::singleShot(200, form, [form] {
            form->PageControl1->ChangePage(1);
            form->Query->SetRecNo(3);
            form->QXDBListBoxUserClick();
            form->QXDBComboBoxCompose->setCurrentIndex(0);
            form->QXDBComboBoxComposeClick();
            form->SYS_PROGRAM_TABLEQuery->SetRecNo(2);
            form->QXDBListBoxProgramClick();
            form->CBClick(UserFormRules::kPrint, true);
            form->CBClick(UserFormRules::kManage, true);
        });
    }
    return demo.app.exec();
}
