#pragma once

#include "TestSupport.h"
#include "UsersFixture.h"

#include "shell/PasswordRules.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <gtest/gtest.h>

// Hashing at libsodium's lowest cost while a test runs; every stored string
// carries its own cost, so the rules are the same.
class CheapHashing {
public:
    CheapHashing() : m_old(PasswordRules::SetCost(Cheap())) {}
    ~CheapHashing() { PasswordRules::SetCost(m_old); }
    static PasswordRules::TCost Cheap();

private:
    PasswordRules::TCost m_old;
};

// A database with the full schema, a message recorder and cheap hashing.
// Every test names the passwords it types or stores; when it ends, no
// recorded message may hold one of them or any hash.
class ShellTest : public ::testing::Test {
protected:
    ShellTest();
    ~ShellTest() override;
    void TearDown() override;

    // Adds a user row; `stored` goes into USE_PASSWORD as it is (a hash, a
    // plain legacy value or NULL).
    void AddUser(const QString& id, const QString& name, const QVariant& stored, const QString& sysUser = "否",
                 const QString& stopRight = "有效");
    // A hash of the password, remembered as a secret.
    QString HashOf(const QString& password);
    // The stored USE_PASSWORD of a user (a null QVariant: no such row).
    QVariant StoredPassword(const QString& userId);
    // The first row's values as texts, NULL as "<null>".
    QStringList Row(const QString& sql, const QVariantList& params = {});
    int Count(const QString& sql, const QVariantList& params = {});
    void Exec(const QString& sql, const QVariantList& params = {});
    // Makes a small stand-in for a table of a later module: whatever the
    // registered schemas made under that name gives way to it, so a case
    // holds only the columns it reads.
    void StandIn(const QString& createSql);
    // A rights row of the user in the program with these captions: the
    // browse right, and the adding right as given.
    void Grant(const QString& userId, const QString& group, const QString& program, const QString& add = "是");

    TestDatabase t;
    ScopedRecorder rec;
    CheapHashing cheap;
    QStringList secrets;

private:
    // Sees every message on its way to the recorder, so clearing the
    // recorder in a test hides nothing from the sweep.
    class Sweep;
    Sweep* m_sweep;
};

// Runs `act` on the modal window once its loop is running; a window that
// `act` leaves open is closed so a failing test cannot hang.
void WhenModal(std::function<void(QWidget*)> act);
