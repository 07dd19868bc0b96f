/*
 * Gives shell tests a database, message checking and helpers for users, rights and modal windows.
 * The constructor puts a Sweep in front of the current message presenter; it copies each message
 * and passes it on, and TearDown searches the copies for hashes and for the passwords in secrets.
 * The SQL helpers all work on the database of the fixture's member t.
 */
#include "ShellTestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QRegularExpression>
#include <QTimer>

#include <sodium.h>

PasswordRules::TCost CheapHashing::Cheap() {
    return {crypto_pwhash_argon2id_OPSLIMIT_MIN, crypto_pwhash_argon2id_MEMLIMIT_MIN};
}

class ShellTest::Sweep : public QXFun::MessagePresenter {
public:
    bool Show(QXFun::MessageKind kind, QWidget* owner, const QString& caption, const QString& text) override {
        shown << caption + QChar('\n') + text;
        return inner->Show(kind, owner, caption, text);
    }
    std::unique_ptr<QXFun::MessagePresenter> inner;
    QStringList shown;
};

ShellTest::ShellTest() {
    PasswordRules::Initialize();
    auto sweep = std::make_unique<Sweep>();
    // Ownership moves to QXFun on the next line, so this raw pointer is kept to reach the copies
    // in TearDown and the inner presenter in the destructor.
    m_sweep = sweep.get();
    m_sweep->inner = QXFun::SetMessagePresenter(std::move(sweep));
}

ShellTest::~ShellTest() {
    // The recorder goes back in place before it is taken away itself.
    auto sweep = QXFun::SetMessagePresenter(std::move(m_sweep->inner));
}

void ShellTest::TearDown() {
    for (const QString& shown : m_sweep->shown) {
        // Encoded Argon2 strings start with this prefix, so a hash is caught even if its password
        // was never listed in secrets.
        EXPECT_FALSE(shown.contains(QStringLiteral("$argon2"))) << shown.toStdString();
        // Secrets must not be empty, because every string contains the empty one.
        for (const QString& secret : secrets)
            EXPECT_FALSE(shown.contains(secret)) << "a password in: " << shown.toStdString();
    }
}

void ShellTest::AddUser(const QString& id, const QString& name, const QVariant& stored, const QString& sysUser,
                        const QString& stopRight) {
    AddUserRow(t.Name(), {.Id = id, .Name = name, .Password = stored, .SysUser = sysUser, .StopRight = stopRight});
}

QString ShellTest::HashOf(const QString& password) {
    secrets << password;
    return PasswordRules::Hash(password);
}

QVariant ShellTest::StoredPassword(const QString& userId) {
    return QXFun::GetRow(t.Name(), QStringLiteral("SELECT USE_PASSWORD FROM SYS_USER_TABLE WHERE USE_ID = ?"), {userId});
}

QStringList ShellTest::Row(const QString& sql, const QVariantList& params) {
    QVariant row = QXFun::GetRow(t.Name(), sql, params);
    // A single column comes back as a bare value and is wrapped here. A missing row therefore
    // reads as one "<null>", just like a single NULL column.
    const QVariantList values = row.typeId() == QMetaType::QVariantList ? row.toList() : QVariantList{row};
    QStringList texts;
    for (const QVariant& v : values) texts << (v.isNull() ? QStringLiteral("<null>") : v.toString());
    return texts;
}

int ShellTest::Count(const QString& sql, const QVariantList& params) {
    return static_cast<int>(QXFun::GetNumber(t.Name(), sql, params));
}

void ShellTest::Exec(const QString& sql, const QVariantList& params) {
    // A failed ASSERT leaves only this helper; the calling test runs on unless it checks for fatal
    // failures.
    ASSERT_TRUE(QXFun::ExecSql(t.Name(), sql, params)) << sql.toStdString();
}

void ShellTest::StandIn(const QString& createSql) {
    // The statement must start exactly like this, in capitals: "CREATE TABLE T1 (A INT)" yields
    // T1. Anything else fails before a table is dropped.
    static const QRegularExpression name(QStringLiteral("^CREATE TABLE (\\w+)"));
    const QRegularExpressionMatch m = name.match(createSql);
    ASSERT_TRUE(m.hasMatch()) << createSql.toStdString();
    Exec(QStringLiteral("DROP TABLE IF EXISTS ") + m.captured(1));
    Exec(createSql);
}

void WhenModal(std::function<void(QWidget*)> act) {
    // Call this before opening the window: the timer fires once an event loop runs, which is
    // normally the modal window's own.
    QTimer::singleShot(0, [act] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w) {
            ADD_FAILURE() << "no modal window";
            return;
        }
        act(w);
        // The window is still examined after act returns, so act may close it but must not delete
        // it.
        if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->done(QDialog::Rejected);
    });
}

void ShellTest::Grant(const QString& userId, const QString& group, const QString& program, const QString& add) {
    // Parameters follow the order of the placeholders, so the user and the adding right come
    // before the two captions.
    Exec(QStringLiteral("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, BROWSE_RIGHT) "
                        "SELECT ?, p.COMPOSE_ID, p.PROGRAM_ID, ?, '是' FROM SYS_PROGRAM_TABLE p JOIN SYS_COMPOSE_TABLE c "
                        "ON c.COMPOSE_ID = p.COMPOSE_ID WHERE c.COMPOSE_NAME = ? AND p.PROGRAM_NAME = ?"),
         {userId, add, group, program});
    // Captions that match no program make the SELECT empty, which is no SQL error; for a user's
    // first grant this count reveals it.
    ASSERT_EQ(Count("SELECT COUNT(*) FROM SYS_RIGHT_TABLE WHERE USE_ID = ?", {userId}) > 0, true) << program.toStdString();
}
