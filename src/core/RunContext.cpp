/*
 * Defines the shared RunContext and the replaceable clock that its day and minute come from. Now
 * asks the clock, and RefreshToday and SetTodayFromClock write the texts. Because this runs row
 * after row, ReadClockBySecond, DayText and RefreshToday keep their last results per thread. The
 * clock and its flag are shared by all threads without a lock, so SetClock belongs before other
 * threads read them.
 */
#include "RunContext.h"

TRunContext RunContext;

namespace {
// A static inside a function is made on first use, so the clock also works during the start-up of
// other globals.
ClockFunction& Clock() {
    static ClockFunction c = [] { return QDateTime::currentDateTime(); };
    return c;
}
bool& SystemClock() {
    static bool system = true;
    return system;
}
}  // namespace

void SetClock(ClockFunction clock) {
    // Read before the next line moves `clock` away. An empty function brings the system clock
    // back.
    SystemClock() = !clock;
    Clock() = clock ? std::move(clock) : ClockFunction([] { return QDateTime::currentDateTime(); });
}

QDateTime Now() { return Clock()(); }

TClockReading ReadClockBySecond() {
    // A replaced clock bypasses the kept second, so each of its readings is passed on as it is.
    if (!SystemClock()) {
        const QDateTime now = Now();
        return {now, now.toMSecsSinceEpoch()};
    }
    const qint64 ms = QDateTime::currentMSecsSinceEpoch();
    // Rounds down before 1970 as well: -1 ms gives second -1, where plain division would give 0.
    const qint64 second = ms >= 0 ? ms / 1000 : (ms - 999) / 1000;
    thread_local qint64 readSecond = 0;
    thread_local QDateTime read;
    if (!read.isValid() || second != readSecond) {
        read = QDateTime::fromSecsSinceEpoch(second, Qt::LocalTime);
        readSecond = second;
    }
    return {read, ms};
}

void SetTodayFromClock() { RunContext.Today = Now().date().toString(QStringLiteral("yyyy-MM-dd")); }

void RefreshToday() {
    // Every dialect reads the local clock here: the server branch never runs.
    RefreshToday(Now());
}

QString DayText(const QDate& day, const QString& format) {
    struct Made {
        QDate day;
        QString format;
        QString text;
    };
    // Two formats (the set day and the day key) take turns row after row.
    thread_local Made made[2];
    for (const Made& m : made)
        if (m.day == day && m.format == format) return m.text;
    thread_local int next = 0;
    Made& m = made[next];
    // The slots are overwritten in turn, so a third pair of day and format pushes out the one made
    // earlier.
    next = 1 - next;
    m = {day, format, day.toString(format)};
    return m.text;
}

void RefreshToday(const QDateTime& now) {
    RunContext.Today = DayText(now.date(), QStringLiteral("yyyy-MM-dd"));
    // The minute's text likewise is made again only when the minute moves.
    thread_local bool madeMinute = false;
    thread_local QTime minute;
    thread_local QString minuteText;
    const QTime time = now.time();
    // Seconds are cut off, so 10:15:42 compares equal to 10:15:03 and the text is kept.
    const QTime atMinute = time.isValid() ? QTime(time.hour(), time.minute()) : QTime();
    if (!madeMinute || atMinute != minute) {
        madeMinute = true;
        minute = atMinute;
        minuteText = time.toString(QStringLiteral("HH:mm"));
    }
    RunContext.NowTime = minuteText;
}

QString DataRootOf(const QString& databaseFolder) {
    QString f = databaseFolder;
    auto isSep = [](QChar c) { return c == QLatin1Char('\\') || c == QLatin1Char('/'); };
    while (f.size() > 1 && isSep(f.back())) f.chop(1);
    // "C:\APP\DATA\" has lost its last separator by now and gives "C:\APP"; a bare "DATA" has none
    // and gives empty text.
    for (qsizetype i = f.size() - 1; i >= 0; --i)
        if (isSep(f[i])) return f.left(i);
    return QString();
}
