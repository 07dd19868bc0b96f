/*
 * Gives tests a controlled surrounding: scripted message boxes, a fresh database, child processes,
 * a file size limit and small data helpers. A TestDatabase sets up process-wide state (settings
 * paths, the database alias, RunContext), so its steps run in a fixed order. The child process
 * helpers fork, so what a body changes in memory is lost to the parent; only a piped report or the
 * exit status comes back. The remaining helpers bind an edit to a field, look through field
 * descriptions and write rights rows.
 */
#include "TestSupport.h"

#include "app/AllSchemas.h"
#include "core/DMUnit.h"
#include "core/QXFun.h"
#include "core/RunContext.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSettings>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

bool MessageRecorder::Show(QXFun::MessageKind kind, QWidget*, const QString& caption, const QString& text) {
    entries.append({kind, caption, text});
    // The entry is stored first and the script read afterwards, so the hook may still add the
    // answer to the very question it is shown.
    if (whileShown) whileShown(entries.last());
    if (!QXFun::IsQuestion(kind)) return false;
    if (answers.empty()) {
        ADD_FAILURE() << "unscripted question: " << text.toStdString();
        return false;
    }
    bool a = answers.front();
    answers.pop_front();
    return a;
}

// Takes its answers from `choices`, so three-way questions don't use up the yes/no script in
// `answers`.
QXFun::Answer MessageRecorder::AskThreeWay(QWidget*, const QString& caption, const QString& text) {
    entries.append({QXFun::MessageKind::YesNoCancel, caption, text});
    if (whileShown) whileShown(entries.last());
    if (choices.empty()) {
        ADD_FAILURE() << "unscripted question: " << text.toStdString();
        return QXFun::Answer::Cancel;
    }
    const QXFun::Answer a = choices.front();
    choices.pop_front();
    return a;
}

QStringList MessageRecorder::Texts() const {
    QStringList t;
    for (const Entry& e : entries) t << e.text;
    return t;
}

ScopedRecorder::ScopedRecorder() {
    auto r = std::make_unique<MessageRecorder>();
    // The plain pointer is taken before ownership moves to the presenter slot; it is valid only
    // while this recorder stays installed.
    m_recorder = r.get();
    m_previous = QXFun::SetMessagePresenter(std::move(r));
}

ScopedRecorder::~ScopedRecorder() { QXFun::SetMessagePresenter(std::move(m_previous)); }

void IsolateSettings(const QString& folder) {
    QStandardPaths::setTestModeEnabled(true);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
}

TestDatabase::TestDatabase() {
    // Settings are redirected before the data module exists, so nothing it reads or writes there
    // touches the user's own. The alias and schemas are likewise registered before the database is
    // opened.
    IsolateSettings(m_dir.filePath(QStringLiteral("settings")));
    QDir(m_dir.path()).mkpath(QStringLiteral("Data"));
    db::Aliases::Set(QString::fromLatin1(kAliasName), m_dir.filePath(QStringLiteral("Data")));
    RegisterAllSchemas();
    m_dm = std::make_unique<TDM>();
    m_dm->DataModuleCreate();
    m_dm->MainDatabase()->Open();
    // RunContext is shared by the whole process; starting from a blank one keeps values of an
    // earlier test out.
    RunContext = TRunContext();
    RunContext.DatabaseFolder = Folder();
    RunContext.DataRoot = m_dir.path();
}

TestDatabase::~TestDatabase() {
    // The data module goes while the clock and the temporary folder are still in place; the folder
    // is removed last, with the members.
    m_dm.reset();
    SetClock(nullptr);
}

QString TestDatabase::Folder() const { return m_dir.filePath(QStringLiteral("Data")); }

QString RunWithoutRoot(const std::function<QString()>& body) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return QStringLiteral("no pipe");
    const pid_t child = fork();
    if (child < 0) return QStringLiteral("no child process");
    if (child == 0) {
        close(pipeEnds[0]);
        QString report;
        const gid_t nobody = 65534;
        // The order matters: once setuid has given up root, the process may no longer change its
        // groups. A process not started as root skips all three calls and runs the body as it is.
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0)) {
            report = QStringLiteral("cannot leave root");
        } else {
            try {
                report = body();
            } catch (const std::exception& e) {
                report = QStringLiteral("threw: ") + QString::fromUtf8(e.what());
            }
        }
        const QByteArray bytes = report.toUtf8();
        qsizetype at = 0;
        // A write to a pipe may take only part of the bytes, so it is repeated from where the last
        // one stopped.
        while (at < bytes.size()) {
            const ssize_t n = write(pipeEnds[1], bytes.constData() + at, size_t(bytes.size() - at));
            if (n <= 0) break;
            at += n;
        }
        // Leaves without destructors or exit handlers, which would otherwise clean up things the
        // parent still uses, such as its temporary folder.
        _exit(0);
    }
    // Without this the parent would hold a write end itself, and the read loop would never see the
    // end of the data.
    close(pipeEnds[1]);
    QByteArray bytes;
    char buffer[4096];
    // Reads to the end before waiting: a report larger than the pipe's buffer would block the
    // child in write while the parent sat in waitpid.
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) bytes.append(buffer, n);
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return QStringLiteral("child ended abnormally: %1").arg(status);
    return QString::fromUtf8(bytes);
}

FileSizeLimit::FileSizeLimit(unsigned long long bytes) {
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    m_oldLimit = limit.rlim_cur;
    // By default this signal ends the process; ignored, it lets the write over the limit fail with
    // an error the tested code can handle.
    m_handler = signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered. The hard one stays, so the destructor can raise the soft
    // limit again without special rights.
    limit.rlim_cur = bytes;
    EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
}

FileSizeLimit::~FileSizeLimit() {
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = m_oldLimit;
    setrlimit(RLIMIT_FSIZE, &limit);
    signal(SIGXFSZ, m_handler);
}

bool DiesByKill(const std::function<void()>& body) {
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        body();
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // Only SIGKILL counts: a crash by another signal, a normal exit and a failed fork all answer
    // false.
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

void KillThisProcess() {
    kill(getpid(), SIGKILL);
    _exit(1);
}

void ShareWithAll(const QString& folder) {
    const auto readable = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    // A folder needs the execute bit to be entered, so folders get it and files get read only.
    // Bits are added to those present, never taken away.
    const auto enterable = QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
    QFile::setPermissions(folder, QFile::permissions(folder) | readable | enterable);
    const QDir dir(folder);
    for (const QFileInfo& fi : dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (fi.isDir())
            ShareWithAll(fi.absoluteFilePath());
        else
            QFile::setPermissions(fi.absoluteFilePath(), fi.permissions() | readable);
    }
}

db::FieldDataLink* BindLineEdit(QLineEdit* edit, db::DataSource* source, const QString& fieldName) {
    // The edit owns the link as its child, so the returned pointer is valid only as long as the
    // edit.
    auto* link = new db::FieldDataLink(edit);
    link->OnDataChange = [edit, link] {
        db::Field* f = link->GetField();
        // During an edit the raw value is shown, otherwise the formatted one; no field gives an
        // empty text.
        QString text = f ? (link->Editing() ? f->AsString() : f->DisplayText()) : QString();
        // Setting an equal text again would move the cursor while the user types.
        if (edit->text() != text) edit->setText(text);
    };
    link->OnEditingChange = [link] { link->OnDataChange(); };
    link->OnUpdateData = [edit, link] {
        if (db::Field* f = link->GetField()) f->SetAsString(edit->text());
    };
    // textEdited comes from user input and not from setText, so showing a field's value doesn't
    // start an edit.
    QObject::connect(edit, &QLineEdit::textEdited, link, [link] {
        if (link->Edit()) link->Modified();
    });
    QObject::connect(edit, &QLineEdit::editingFinished, link, [link] {
        if (link->Editing()) link->UpdateRecord();
    });
    link->SetDataSource(source);
    link->SetFieldName(fieldName);
    return link;
}

QStringList DescribedNames(const TFieldsDataArray& descriptions, bool visible) {
    QStringList out;
    for (const TFieldsData& x : descriptions)
        if (!x.FieldName.isEmpty() && x.Visible == visible) out << x.FieldName;
    return out;
}

// The first match wins, compared case-sensitively. The pointer leads into the caller's array and
// is good only while that array is unchanged.
const TFieldsData* DescriptionOf(const TFieldsDataArray& descriptions, const QString& name) {
    for (const TFieldsData& x : descriptions)
        if (x.FieldName == name) return &x;
    return nullptr;
}

void GrantProgramRights(const QString& databaseName, const QString& group, const QString& program,
                        const QString& rights) {
    const QString compose =
        QXFun::GetString(databaseName, QStringLiteral("SELECT COMPOSE_ID FROM SYS_COMPOSE_TABLE WHERE COMPOSE_NAME = ?"),
                         {group});
    const QString id = QXFun::GetString(
        databaseName, QStringLiteral("SELECT PROGRAM_ID FROM SYS_PROGRAM_TABLE WHERE COMPOSE_ID = ? AND PROGRAM_NAME = ?"),
        {compose, program});
    ASSERT_FALSE(id.isEmpty()) << program.toStdString();
    ASSERT_TRUE(QXFun::ExecSql(
        databaseName,
        QStringLiteral("DELETE FROM SYS_RIGHT_TABLE WHERE USE_ID = '0001' AND COMPOSE_ID = ? AND PROGRAM_ID = ?"),
        {compose, id}));
    // Two ids and one value per character fill the nine placeholders, so `rights` must have
    // exactly seven characters. "是是否是否否否" grants add, edit and browse, and denies delete, print,
    // verify and currency.
    QVariantList values{compose, id};
    for (QChar c : rights) values << QString(c);
    ASSERT_TRUE(QXFun::ExecSql(databaseName,
                               QStringLiteral("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, "
                                              "EDIT_RIGHT, DELETE_RIGHT, BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT, "
                                              "CURRENCY_RIGHT) VALUES ('0001', ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                               values));
}
