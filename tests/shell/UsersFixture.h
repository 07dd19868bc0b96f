#pragma once

#include <QString>

// Users 0001 .. n in SYS_USER_TABLE ("系统管理员" first), created on days
// counted back from 2026-10-31, every seventh stopped.
void AddFixtureUsers(const QString& databaseName, int n);
