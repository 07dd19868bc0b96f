#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>

#include <functional>

// The SQL dialect of a query; the system always runs urStandard, which here
// means SQLite's syntax.
enum TSqlType { urStandard, urSql_Server, urAccess };

// Process-wide values: who is logged on, the company, today's date and time,
// the folders, the module titles, the shared look values. Plain variables,
// read and written on the user-interface thread; no change notification.
struct TRunContext {
    QString UserId = QStringLiteral("k");
    QString UserName = QStringLiteral("未登录用户");
    bool IsAdministrator = false;
    QString Company;
    QString Today;    // "YYYY-MM-DD"
    QString NowTime;  // "HH:MM"
    QString DatabaseFolder;
    QString DataRoot;
    QString TempFolder;
    QString ImeName;
    TSqlType SqlDialect = urStandard;
    QString Language = QStringLiteral("GB");
    // Colours as 0x00BBGGRR, the way the settings tables and forms hold them.
    unsigned WindowColor = 0xF1FAFE;
    unsigned FocusColor = 0xF8F7C7;
    unsigned EditColor = 0xFDFDEE;
    unsigned LabelColor = 0xB7FDBE;
    int ChildShowMode = 90;
    bool AliasMissing = false;
    int MainClientWidth = 0;
    int MainClientHeight = 0;
    int HelpContext = 0;
    bool DateDescending = false;
    QString FirstKindTitle;
    QString SecondKindTitle;
    QString FirstKindManageCaption;
    QString FirstKindReportCaption;
    QString SecondKindManageCaption;
    QString SecondKindReportCaption;
    QString ClientIdCaption;
    QString ClientNameCaption;
    // The captions of the configured client columns by column name (the
    // client list and the chooser keep them; pick lists, the edit window and
    // messages read them); a column not configured keeps its earlier one.
    QHash<QString, QString> ClientCaptions;
    QString EmployeeIdCaption;
    QString EmployeeNameCaption;
    QString BirthdayField;
    int BirthdayDayCount = 0;
    QString StatusText = QStringLiteral("客户服务管理");
    // Menu-lock counters of the base forms (groups 200/100 and 20/10).
    int MenuLockCount200 = 0;
    int MenuLockCount100 = 0;
    int MenuLockCount20 = 0;
    int MenuLockCount10 = 0;
    // Process-wide date settings.
    QString DateSeparator = QStringLiteral("-");
    QString ShortDateFormat = QStringLiteral("yyyy-mm-dd");
    int TwoDigitYearCenturyWindow = 70;
};

extern TRunContext RunContext;

// The clock behind RefreshToday; tests set a fixed one.
using ClockFunction = std::function<QDateTime()>;
void SetClock(ClockFunction clock);
QDateTime Now();

// A reading of the clock for what counts in whole seconds (the day, the
// minute, a time stamp's second): the local date and time, which for the
// system clock is that of the second and made once a second (each local
// reading is a time-zone look-up, and an import reads the clock for every
// row), and the instant itself in milliseconds since the epoch.
struct TClockReading {
    QDateTime local;
    qint64 epochMs = 0;
};
TClockReading ReadClockBySecond();

// Sets RunContext.Today and RunContext.NowTime from the clock, or from a
// time the caller read from it already.
void RefreshToday();
void RefreshToday(const QDateTime& now);
// Sets only today (the splash window's creation does this).
void SetTodayFromClock();
// The day's text in `format`, made again only when the day or the format
// differs from the last asked for: the queries ask for every row they add.
QString DayText(const QDate& day, const QString& format);

// Physical folder of the alias -> data root: trailing separators removed,
// then everything before the last one ("C:\APP\DATA" -> "C:\APP").
QString DataRootOf(const QString& databaseFolder);
