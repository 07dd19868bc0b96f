#pragma once

#include "core/DMUnit.h"
#include "core/QXFun.h"
#include "core/QXFunRecords.h"

#include "platform/db/DataSource.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <deque>
#include <functional>
#include <memory>
#include <ostream>

class QLineEdit;

// Readable failure messages for Qt strings.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) {
    *os << '[' << l.join(QStringLiteral(", ")).toStdString() << ']';
}

// Records every message box instead of showing it; questions (Yes/No and
// OK/Cancel) are answered from a script (an unscripted question fails the
// test and answers No).
class MessageRecorder : public QXFun::MessagePresenter {
public:
    struct Entry {
        QXFun::MessageKind kind;
        QString caption;
        QString text;
    };
    bool Show(QXFun::MessageKind kind, QWidget* owner, const QString& caption, const QString& text) override;
    // Answered from `choices` (an unscripted one fails the test and answers
    // Cancel).
    QXFun::Answer AskThreeWay(QWidget* owner, const QString& caption, const QString& text) override;

    QList<Entry> entries;
    std::deque<bool> answers;
    std::deque<QXFun::Answer> choices;
    // Runs while a box is "open", before it is answered: what another seat
    // does meanwhile.
    std::function<void(const Entry&)> whileShown;

    QStringList Texts() const;
    void Clear() { entries.clear(); }
};

// Installs a recorder for the scope of a test and restores the previous
// presenter afterwards.
class ScopedRecorder {
public:
    ScopedRecorder();
    ~ScopedRecorder();
    MessageRecorder& operator*() { return *m_recorder; }
    MessageRecorder* operator->() { return m_recorder; }

private:
    MessageRecorder* m_recorder;
    std::unique_ptr<QXFun::MessagePresenter> m_previous;
};

// A data module on a fresh database in a temporary folder with the full
// schema; settings and standard paths point into the same folder.
class TestDatabase {
public:
    TestDatabase();
    ~TestDatabase();
    QString Root() const { return m_dir.path(); }
    QString Folder() const;
    TDM& Dm() { return *m_dm; }
    db::Database& Db() { return *m_dm->MainDatabase(); }
    QString Name() const { return QString::fromLatin1(kDatabaseName); }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<TDM> m_dm;
};

// Points settings and standard paths at a private folder for the test run.
void IsolateSettings(const QString& folder);

// Runs `body` in a child process that cannot write through permissions:
// a test run as root drops to the user "nobody" there, since root writes
// read-only files as well. Answers what the body reported (empty: it
// passed) or how the child failed. What the child reads must be readable
// by every user (ShareWithAll).
QString RunWithoutRoot(const std::function<QString()>& body);
// Lets every user read the folder and everything below it.
void ShareWithAll(const QString& folder);

// Files may grow to `bytes` at most while it lives: a full disk for the
// files this process writes.
class FileSizeLimit {
public:
    explicit FileSizeLimit(unsigned long long bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    unsigned long long m_oldLimit = 0;
    void (*m_handler)(int) = nullptr;
};

// Runs `body` in a child process; true when the child died by a kill
// (KillThisProcess at the step a test means to stop at), false when it
// ended without reaching it.
bool DiesByKill(const std::function<void()>& body);
// Ends the process at once, as a kill from outside would: no clean-up, no
// destructors, no buffers flushed.
[[noreturn]] void KillThisProcess();

// A plain line edit bound to a field through the data link alone: it shows
// the field, starts an edit when typed into, and writes its text back before
// a post or when editing finishes.
db::FieldDataLink* BindLineEdit(QLineEdit* edit, db::DataSource* source, const QString& fieldName);

// Record descriptions for fixtures: the members a case needs, the rest empty.
inline TFieldsData Desc(const QString& name, const QString& caption, int width = 0) {
    TFieldsData d;
    d.FieldName = name;
    d.DisplayName = caption;
    d.Width = width;
    return d;
}

// An insert rule for a field, captioned with the field's name.
inline TInsertData InsertRule(const QString& field, const QString& kind, int digits = 0, const QString& prefix = QString(),
                              const QString& value = QString()) {
    TInsertData r;
    r.FieldName = field;
    r.DisplayName = field;
    r.Kind = kind;
    r.Digits = digits;
    r.Prefix = prefix;
    r.Value = value;
    return r;
}

inline TCheckFieldsData CheckField(const QString& field, const QString& column, const QString& kind = QString()) {
    TCheckFieldsData c;
    c.FieldName = field;
    c.ColumnName = column;
    c.FieldKind = kind;
    return c;
}

// The user "0001"'s seven rights ("是" or "否" each, in the order of the
// rights table) in a program of a group, replacing what was there.
void GrantProgramRights(const QString& databaseName, const QString& group, const QString& program,
                        const QString& rights);

// The column names of the descriptions shown (or hidden), in order.
QStringList DescribedNames(const TFieldsDataArray& descriptions, bool visible);

// The description of a column; null without one.
const TFieldsData* DescriptionOf(const TFieldsDataArray& descriptions, const QString& name);

