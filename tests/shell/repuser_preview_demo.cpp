// Opens the users list preview over 40 fixture users, as the users window's
// print button does; for looking at the preview on a screen.

#include "UsersFixture.h"

#include "core/RunContext.h"
#include "reports/fixed/PrevFormUnit.h"
#include "shell/RepUserUnit.h"

#include <QAction>
#include <QApplication>
#include <QTimer>

int main(int argc, char** argv) {
    UsersDemo demo(argc, argv);
    db::DataSet users;
    users.SetDatabaseName(demo.t.Name());
    users.SetSQLText(QStringLiteral("SELECT * FROM SYS_USER_TABLE ORDER BY USE_ID"));
    users.Open();
    // "fit": the whole page, as "整页显示" shows it; "2": the second page.
    auto form = RepUserPrevForm(nullptr, users);
    const QStringList args = demo.app.arguments();
    QTimer::singleShot(300, form.get(), [&] {
        if (args.contains("fit")) form->btnFitPage->trigger();
        if (args.contains("2")) form->btnNext->trigger();
    });
    form->ShowModal();
    return 0;
}
