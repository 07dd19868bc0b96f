#pragma once

#include "framework/forms/FormUnit.h"

#include <QString>
#include <QStringList>

#include <functional>

class QLineEdit;
class QTableView;
class QTreeWidget;
class QTreeWidgetItem;
class TPrevForm;
namespace db {
class DataSet;
}

// Driving windows in tests.

// A key to the control that has the focus in the window (the window itself
// when none has).
void KeyTo(QWidget* window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// Runs `step` once the modal loop of `form` is running and returns the
// modal result.
int RunModal(TForm* form, const std::function<void()>& step);

// Every statement SQLite starts on any connection of the process, with its
// values, from the moment a log is made; for counting what a window reads.
class StatementLog {
public:
    StatementLog();
    ~StatementLog();
    // The statements so far that name the text (any case).
    QStringList Naming(const QString& text) const;
    int Count(const QString& text) const { return static_cast<int>(Naming(text).size()); }
    void Clear();
};

// What a choice window offered.
struct TOffered {
    QString caption;
    QStringList items;
};

// Answers the next choice window (sort order, print choice): `option`
// 1-based, 0 closes it without a choice. What it offered goes to `seen`.
// Another modal window may come before it; a test fails when no choice
// window comes.
void AnswerChoice(int option, TOffered* seen = nullptr);

// Runs `inspect` on the next report preview once it is up, then closes it;
// a test fails when none comes.
void WhenPreviewed(std::function<void(TPrevForm*)> inspect);

// The node of a tree view with the id; null when there is none.
QTreeWidgetItem* FindNode(QTreeWidget* tree, const QString& id);
// Makes the node with the id the current one; a test fails without one.
void SelectNode(QTreeWidget* tree, const QString& id);
// The texts of a node's children.
QStringList ChildCaptions(QTreeWidgetItem* node);

// Replaces what an edit shows by typing.
void Retype(QLineEdit* edit, const QString& text);

// The values of a column over the data set's rows, first to last.
QStringList ColumnValues(db::DataSet* data, const QString& column);
// The captions of the grid's shown columns, left to right.
QStringList ShownCaptions(QTableView* grid);

// Prints from `window` by F11 with the print choice `choice` (1
// "不打印序号", 2 "打印序号") and answers the detail texts of the
// preview's first page.
QStringList PrintedDetail(QWidget* window, int choice);
