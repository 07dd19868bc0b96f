#pragma once

#include <QSettings>
#include <QString>
#include <memory>

// Machine settings, kept under the organisation key DIZEZEZEZU
// (SOFTWARE\DIZEZEZEZU). Native format in the user scope, so an ordinary
// user can write them; every value is a string.
namespace Settings {

inline constexpr const char* kOrganisation = "DIZEZEZEZU";

// A fresh handle on the settings store (cheap; QSettings caches the file).
std::unique_ptr<QSettings> Open();

QString ReadString(const QString& name, const QString& defaultValue = QString());
void WriteString(const QString& name, const QString& value);
void Remove(const QString& name);

// Where the store lives, for messages that tell the user what to check.
QString Location();

}  // namespace Settings
