/*
 * Drives windows from inside the modal loops they open. Showing a modal form blocks its caller, so
 * RunModal, AnswerChoice and WhenPreviewed queue a zero-delay timer first, and the queued work
 * runs once the form's own event loop turns; the last two then look again every 10 ms until their
 * window is up. They must therefore be called before the action that opens the window. Apart from
 * these, StatementLog and the SQLite trace hook share one process-wide list and switch, and the
 * remaining helpers read trees, data sets and grids.
 */
#include "WindowTestSupport.h"

#include "../framework/FrameworkTestSupport.h"  // Type

#include "framework/trees/QXTreeViewUnit.h"
#include "framework/search/SelectItemFormUnit.h"
#include "platform/bandreport/Document.h"
#include "platform/db/DataSet.h"
#include "reports/fixed/PrevFormUnit.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>

#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QTreeWidgetItemIterator>
#include <QPushButton>

#include <QApplication>
#include <QTest>
#include <QTimer>

void KeyTo(QWidget* window, int key, Qt::KeyboardModifiers modifiers) {
    QWidget* target = QApplication::focusWidget();
    // The focus may be in another window of the application; the key then goes to the window
    // itself and not to that foreign control.
    if (!target || target->window() != window) target = window;
    QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
}

int RunModal(TForm* form, const std::function<void()>& step) {
    // With the form as context object, the queued call is dropped if the form is destroyed before
    // the timer fires.
    QTimer::singleShot(0, form, [form, step] {
        form->activateWindow();
        // An inactive window still takes the step's keys and clicks.
        [[maybe_unused]] const bool active = QTest::qWaitForWindowActive(form);
        step();
        // A step that leaves the window up ends it here, so the test goes on.
        if (form->Modal() && form->isVisible()) form->hide();
    });
    return form->ShowModal();
}

namespace {

// Static inside a function, so the list exists by the time the trace hook or a log first asks for
// it.
QStringList& Log() {
    static QStringList log;
    return log;
}
bool& Logging() {
    static bool on = false;
    return on;
}

int Trace(unsigned kind, void*, void* statement, void*) {
    // The hook stays on its connections after a log is gone, so the switch decides whether a
    // statement is kept.
    if (kind != SQLITE_TRACE_STMT || !Logging()) return 0;
    // The expanded text has the bound values filled in and is owned by the caller. It is null when
    // SQLite runs out of memory, which sqlite3_free accepts.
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
        // Registered once per process. A connection that was already open before the first log was
        // made has no hook and stays out of the list.
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&Attach));
        return true;
    }();
    (void)registered;
    // List and switch belong to all logs together: a second log empties the first one's list, and
    // the end of either stops both. Keep one alive at a time.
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
        // Waiting by timer returns to the event loop, so a modal window that comes first can still
        // be worked and closed.
        QTimer::singleShot(10, [=] { AnswerWhenUp(option, seen, triesLeft - 1); });
        return;
    }
    // Read before the answer, while the dialog is surely still up. The object behind `seen` must
    // live until the timer has run.
    if (seen) {
        seen->caption = dialog->windowTitle();
        seen->items = group->Items();
    }
    if (option == 0) {
        dialog->reject();
        return;
    }
    // Options count from 1 and radio items from 0, so option 2 selects item 1.
    group->setItemIndex(option - 1);
    dialog->findChild<QPushButton*>(QStringLiteral("Button_ok"))->click();
    // When the OK button does not close the dialog, this does, or the modal loop would keep the
    // test waiting.
    if (dialog->isVisible()) dialog->reject();
}

}  // namespace

void AnswerChoice(int option, TOffered* seen) {
    QTimer::singleShot(0, [=] { AnswerWhenUp(option, seen, 200); });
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

QTreeWidgetItem* FindNode(QTreeWidget* tree, const QString& id) {
    auto* t = static_cast<TQXTreeView*>(tree);
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if (t->GetNodeId(*it) == id) return *it;
    return nullptr;
}

void SelectNode(QTreeWidget* tree, const QString& id) {
    QTreeWidgetItem* node = FindNode(tree, id);
    ASSERT_TRUE(node) << id.toStdString();
    tree->setCurrentItem(node);
}

QStringList ChildCaptions(QTreeWidgetItem* node) {
    QStringList c;
    for (int i = 0; node && i < node->childCount(); ++i) c << node->child(i)->text(0);
    return c;
}

void Retype(QLineEdit* edit, const QString& text) {
    edit->selectAll();
    // A real key press makes the edit report the change as user editing, which setText would not.
    QTest::keyClick(edit, Qt::Key_Backspace);
    Type(edit, text);
}

QStringList ColumnValues(db::DataSet* data, const QString& column) {
    QStringList values;
    // Leaves the data set behind its last row; the caller's position is not restored.
    for (data->First(); !data->Eof(); data->Next()) values << data->FieldByName(column)->AsString();
    return values;
}

QStringList ShownCaptions(QTableView* grid) {
    std::map<int, QString> byPlace;
    QHeaderView* h = grid->horizontalHeader();
    // Keyed by visual position, so the map's order is the order on screen even after columns were
    // moved.
    for (int i = 0; i < h->count(); ++i)
        if (!grid->isColumnHidden(i))
            byPlace[h->visualIndex(i)] = grid->model()->headerData(i, Qt::Horizontal).toString();
    QStringList out;
    for (const auto& [place, caption] : byPlace) out << caption;
    return out;
}

QStringList PrintedDetail(QWidget* window, int choice) {
    QStringList detail;
    // Both waits are queued before F11, which opens the two windows in turn. The lambda writes to
    // the local list by reference, so the preview has to come and close within the key press.
    AnswerChoice(choice);
    WhenPreviewed([&](TPrevForm* p) {
        for (const BandReport::TextItem& t : p->Document()->Content(0).texts)
            if (t.band == BandReport::BandKind::Detail) detail << t.text;
    });
    KeyTo(window, Qt::Key_F11);
    return detail;
}
