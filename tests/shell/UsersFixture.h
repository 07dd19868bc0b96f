#pragma once

#include "TestSupport.h"

#include <QApplication>
#include <QString>
#include <QVariant>

// One row of SYS_USER_TABLE as a test adds it; what it leaves empty is
// stored as NULL. `Password` goes into USE_PASSWORD as it is (a hash, a
// plain legacy value or NULL).
struct TUserRow {
    QString Id;
    QString Name;
    QVariant Password;
    QString SysUser;
    QString StopRight;
    QString Note{};
    QString CreateName{};
    QString CreateDate{};
};
void AddUserRow(const QString& databaseName, const TUserRow& row);

// Users 0001 .. n in SYS_USER_TABLE ("系统管理员" first), created on days
// counted back from 2026-10-31, every seventh stopped.
void AddFixtureUsers(const QString& databaseName, int n);

// The start of a program that shows a window over fixture users on a
// screen: the application with the program's settings names, a fresh
// database with 40 users.
struct UsersDemo {
    UsersDemo(int& argc, char** argv);
    QApplication app;
    // Named before the database, whose settings go under these names.
    bool named;
    TestDatabase t;
};
