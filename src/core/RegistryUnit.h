#pragma once

#include "platform/Exceptions.h"

#include <QColor>
#include <QSettings>
#include <QString>

#include <memory>
#include <optional>

// The machine settings the program keeps under its registry key, all string
// values, numbers as decimal text. The key stands for SOFTWARE\DIZEZEZEZU and
// lives in platform/Settings.h.

QX_EXCEPTION_CLASS(ERegistryException, Exception)

// The complete list of the values.
inline constexpr const char* kRegBackupFolder = "NorvelData";
inline constexpr const char* kRegImeName = "NorvelImes";
inline constexpr const char* kRegPanelColor = "NorvelColor";
inline constexpr const char* kRegBackgroundPicture = "Norvel";
inline constexpr const char* kRegBirthdayDayCount = "QXClientBirthdayNumber";
inline constexpr const char* kRegReceiptPaper = "RepPay";
inline constexpr const char* kRegListReportPaper = "RepSumItemMoneyList";

// The key, opened for reading and writing; nullptr when it cannot be opened
// or created (nothing is shown).
std::unique_ptr<QSettings> OpenRegKey();
// A string value of an open key; empty text when it does not exist. A value
// of another type raises ERegistryException.
QString ReadRegKeyString(QSettings& key, const QString& name);
// Writes and flushes a string value; false when the store refused it.
bool WriteRegKeyString(QSettings& key, const QString& name, const QString& text);

// The routines every window calls. When the key cannot be opened they show
// "注册表打开错误" (owned by the application window); a read then gives empty
// text and a write writes nothing.
QString ReadRegString(const QString& name);
// The stored text when it reads as a whole number, otherwise empty text.
QString ReadRegInteger(const QString& name);
void WriteRegString(const QString& name, const QString& text);
void WriteRegValue(const QString& name, const QString& text);

// The values by meaning, with the defaults of a missing or empty value.

// The input method to preselect; empty: none.
QString ReadImeName();
void WriteImeName(const QString& name);

// The main window's panel colour; none: the panel keeps its designed colour.
// Stored as a colour value 0x00BBGGRR in decimal text.
std::optional<QColor> ReadPanelColor();
void WritePanelColor(const QColor& color);

// The main window's background picture file; empty: no picture.
QString ReadBackgroundPicture();
void WriteBackgroundPicture(const QString& file);

// Day count of the last birthday search, as the user typed it ("07"; kept,
// read by nothing).
void WriteBirthdayDayCount(const QString& typed);

enum class TReceiptPaper { A4Portrait = 0, A5Landscape = 1, Custom210x140 = 2 };
// The payment receipt's paper; anything but "1" or "2" is A4 portrait.
TReceiptPaper ReadReceiptPaper();
void WriteReceiptPaper(TReceiptPaper paper);

enum class TListReportPaper { A4 = 0, A4Landscape = 1 };
// Paper of the client, birthday and employee list reports (kept, read by
// nothing).
void WriteListReportPaper(TListReportPaper paper);
