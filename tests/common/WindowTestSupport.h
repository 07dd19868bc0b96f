#pragma once

#include "framework/FormUnit.h"

#include <QString>
#include <QStringList>

#include <functional>

class TPrevForm;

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
