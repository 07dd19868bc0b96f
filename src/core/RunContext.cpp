#include "RunContext.h"

TRunContext RunContext;

namespace {
ClockFunction& Clock() {
    static ClockFunction c = [] { return QDateTime::currentDateTime(); };
    return c;
}
}  // namespace

void SetClock(ClockFunction clock) {
    Clock() = clock ? std::move(clock) : ClockFunction([] { return QDateTime::currentDateTime(); });
}

QDateTime Now() { return Clock()(); }

void SetTodayFromClock() { RunContext.Today = Now().date().toString(QStringLiteral("yyyy-MM-dd")); }

void RefreshToday() {
    // Every dialect reads the local clock here: the server branch never runs.
    RefreshToday(Now());
}

void RefreshToday(const QDateTime& now) {
    RunContext.Today = now.date().toString(QStringLiteral("yyyy-MM-dd"));
    RunContext.NowTime = now.time().toString(QStringLiteral("HH:mm"));
}

QString DataRootOf(const QString& databaseFolder) {
    QString f = databaseFolder;
    auto isSep = [](QChar c) { return c == QLatin1Char('\\') || c == QLatin1Char('/'); };
    while (f.size() > 1 && isSep(f.back())) f.chop(1);
    for (qsizetype i = f.size() - 1; i >= 0; --i)
        if (isSep(f[i])) return f.left(i);
    return QString();
}
