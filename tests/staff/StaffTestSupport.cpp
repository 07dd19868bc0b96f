#include "StaffTestSupport.h"

#include "core/RunContext.h"
#include "framework/QXTreeViewUnit.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidgetItemIterator>

#include "framework/SelectItemFormUnit.h"
#include "reports/PrevFormUnit.h"

#include <QKeyEvent>
#include <QTest>

#include <sqlite3.h>

namespace {

QStringList& Log() {
    static QStringList log;
    return log;
}
bool& Logging() {
    static bool on = false;
    return on;
}

int Trace(unsigned kind, void*, void* statement, void*) {
    if (kind != SQLITE_TRACE_STMT || !Logging()) return 0;
    char* text = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement));
    if (text) Log() << QString::fromUtf8(text);
    sqlite3_free(text);
    return 0;
}

int Attach(sqlite3* db, char**, const sqlite3_api_routines*) {
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &Trace, nullptr);
    return SQLITE_OK;
}

}  // namespace

StatementLog::StatementLog() {
    // Every connection opened from now on reports its statements.
    static const bool registered = [] {
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&Attach));
        return true;
    }();
    (void)registered;
    Log().clear();
    Logging() = true;
}

StatementLog::~StatementLog() {
    Logging() = false;
    Log().clear();
}

QStringList StatementLog::Naming(const QString& text) const {
    QStringList out;
    for (const QString& s : Log())
        if (s.contains(text, Qt::CaseInsensitive)) out << s;
    return out;
}

void StatementLog::Clear() { Log().clear(); }

namespace {

// Waits for a choice window (another modal window may come first) and
// answers it; gives up after about two seconds.
void AnswerWhenUp(int option, TOffered* seen, int triesLeft) {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    auto* group = dialog ? dialog->findChild<TRadioGroup*>(QStringLiteral("RadioGroup")) : nullptr;
    if (!group) {
        if (triesLeft <= 0) {
            ADD_FAILURE() << "no choice window";
            return;
        }
        QTimer::singleShot(10, [=] { AnswerWhenUp(option, seen, triesLeft - 1); });
        return;
    }
    if (seen) {
        seen->caption = dialog->windowTitle();
        seen->items = group->Items();
    }
    if (option == 0) {
        dialog->reject();
        return;
    }
    group->setItemIndex(option - 1);
    dialog->findChild<QPushButton*>(QStringLiteral("Button_ok"))->click();
    if (dialog->isVisible()) dialog->reject();
}

}  // namespace

void AnswerChoice(int option, TOffered* seen) {
    QTimer::singleShot(0, [=] { AnswerWhenUp(option, seen, 200); });
}

StaffTest::StaffTest() {
    SetClock([] { return QDateTime(QDate(2026, 11, 2), QTime(9, 30)); });
    RefreshToday();
    RunContext.UserId = QStringLiteral("0001");
    RunContext.UserName = QStringLiteral("张三");
    RunContext.Company = QStringLiteral("示例公司");
    for (int program : {7, 8})
        Exec(QStringLiteral("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, EDIT_RIGHT, "
                            "DELETE_RIGHT, BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT, CURRENCY_RIGHT) VALUES "
                            "('0001', 3, ?, '是', '是', '是', '是', '是', '是', '是')"),
             {program});
    Exec(QStringLiteral("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, COMPANY_NAME, ORDER_ID, COMPANY_PHONE) "
                        "VALUES ('G001', 'G002', '示例公司', 1, '010-1')"));
}

StaffTest::~StaffTest() = default;

void StaffTest::Exec(const QString& sql, const QVariantList& params) {
    ASSERT_TRUE(QXFun::ExecSql(t.Name(), sql, params)) << sql.toStdString();
}

QString StaffTest::Get(const QString& sql, const QVariantList& params) {
    return QXFun::GetString(t.Name(), sql, params);
}

void StaffTest::AddDept(const QString& id, const QString& prior, const QString& name, int order, const QString& phone,
                        const QString& note) {
    Exec(QStringLiteral("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, COMPANY_NAME, ORDER_ID, COMPANY_PHONE, "
                        "NOTE) VALUES (?, ?, ?, ?, ?, ?)"),
         {id, prior, name, order, phone.isEmpty() ? QVariant() : phone, note.isEmpty() ? QVariant() : note});
}

void StaffTest::AddEmployee(const QString& recordId, const QString& companyId, const QString& number,
                            const QString& name) {
    Exec(QStringLiteral("INSERT INTO QX_EMPLOYEE_TABLE (EMPLOYEE_RECORD_ID, COMPANY_ID, EMPLOYEE_ID, EMPLOYEE_NAME) "
                        "VALUES (?, ?, ?, ?)"),
         {recordId, companyId, number, name});
}

void StaffTest::DropRights() { Exec(QStringLiteral("DELETE FROM SYS_RIGHT_TABLE")); }

QTreeWidgetItem* StaffTest::FindNode(QTreeWidget* tree, const QString& id) {
    auto* t = static_cast<TQXTreeView*>(tree);
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if (t->GetNodeId(*it) == id) return *it;
    return nullptr;
}

void StaffTest::SelectNode(QTreeWidget* tree, const QString& id) {
    QTreeWidgetItem* node = FindNode(tree, id);
    ASSERT_TRUE(node) << id.toStdString();
    tree->setCurrentItem(node);
}

QStringList StaffTest::Captions(QTreeWidgetItem* node) {
    QStringList c;
    for (int i = 0; node && i < node->childCount(); ++i) c << node->child(i)->text(0);
    return c;
}

namespace {
void InspectWhenUp(std::function<void(TPrevForm*)> inspect, int triesLeft) {
    TPrevForm* preview = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<TPrevForm*>(w); p && p->isVisible() && p->Modal()) preview = p;
    if (!preview) {
        if (triesLeft <= 0) {
            ADD_FAILURE() << "no preview";
            return;
        }
        QTimer::singleShot(10, [=] { InspectWhenUp(inspect, triesLeft - 1); });
        return;
    }
    inspect(preview);
    preview->close();
}
}  // namespace

void WhenPreviewed(std::function<void(TPrevForm*)> inspect) {
    QTimer::singleShot(0, [=] { InspectWhenUp(inspect, 200); });
}
