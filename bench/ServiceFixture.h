#pragma once

// The service-record benchmarks' data: clients in a region tree of four
// levels (region i below region (i - 1) / 4), their records of a kind
// (the first by default) with two texts and four number columns, and the four number
// columns configured after the seed rows (offered for sorting). A client
// may be given a run of records of its own.

#include "ListWindowBench.h"

#include "service/RecordKindProfileUnit.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include <cstdio>

namespace bench {

struct TServiceFixtureSize {
    int Records = 100000;
    int Clients = 20000;
    int Regions = 200;
    // The first client's own records, before the others are dealt round.
    int FirstClientRecords = 0;
};

inline QString ServiceClientId(int i) { return QStringLiteral("K%1").arg(i, 11, 10, QLatin1Char('0')); }

inline void FillServiceRecords(QSqlDatabase c, const TServiceFixtureSize& size,
                               const TRecordKindProfile& kind = FirstKindProfile()) {
    const char* const surnames[] = {"张", "王", "李", "赵", "陈", "刘", "杨", "黄"};
    const char* const feedback[] = {"满意", "一般", "需要回访", "已解决", "待处理"};
    QSqlQuery q(c);
    q.exec("BEGIN");
    RegionTree{size.Regions, 4}.Fill(c);
    QSqlQuery client(c);
    client.prepare("INSERT INTO QX_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_REGION_ID, CLIENT_ID, CLIENT_NAME, "
                   "CLIENT_RELATION_NAME, CLIENT_PHONE, CLIENT_ADD) VALUES (?, ?, ?, ?, ?, ?, ?)");
    for (int i = 1; i <= size.Clients; ++i) {
        client.addBindValue(ServiceClientId(i));
        client.addBindValue(RegionTree::Id(1 + i % size.Regions));
        client.addBindValue(QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')));
        client.addBindValue(QString::fromUtf8(surnames[i % 8]) + QStringLiteral("氏商行%1").arg(i));
        client.addBindValue(QString::fromUtf8(surnames[(i / 8) % 8]) + QStringLiteral("经理"));
        client.addBindValue(QStringLiteral("0571 8%1").arg(i, 7, 10, QLatin1Char('0')));
        client.addBindValue(QStringLiteral("浙江省杭州市文一路%1号").arg(i % 500));
        client.exec();
    }
    QSqlQuery record(c);
    record.prepare(QStringLiteral("INSERT INTO %1 (%2, CLIENT_RECORD_ID, %3, %4, %5, %6, %7, %8, %9, %10, %11, %12, "
                                  "%13, STATUS, CREATE_NAME, CREATE_DATE) VALUES (?, ?, ?, ?, '09:30', ?, '10:00', ?, "
                                  "?, ?, ?, ?, ?, ?, '张三', '2026-10-01')")
                       .arg(kind.RecordTable, kind.KeyColumn, kind.NumberColumn, kind.StartDate, kind.StartTime,
                            kind.EndDate, kind.EndTime, kind.TextColumn(1), kind.TextColumn(2))
                       .arg(kind.NumberValueColumn(1), kind.NumberValueColumn(2), kind.NumberValueColumn(3),
                            kind.NumberValueColumn(4)));
    for (int i = 1; i <= size.Records; ++i) {
        const QString date = QStringLiteral("2026-%1-%2").arg(1 + i % 12, 2, 10, QLatin1Char('0')).arg(1 + i % 28, 2, 10,
                                                                                                    QLatin1Char('0'));
        const int owner = i <= size.FirstClientRecords ? 1 : 1 + i % size.Clients;
        record.addBindValue(QStringLiteral("S%1").arg(i, 12, 10, QLatin1Char('0')));
        record.addBindValue(ServiceClientId(owner));
        record.addBindValue(QStringLiteral("2026%1").arg(i, 7, 10, QLatin1Char('0')));
        record.addBindValue(date);
        record.addBindValue(date);
        record.addBindValue(QString::fromUtf8(feedback[i % 5]));
        record.addBindValue(QString::fromUtf8(feedback[(i / 5) % 5]));
        for (int n = 1; n <= 4; ++n) record.addBindValue((i * (7 + n)) % 1000 / 10.0);
        record.addBindValue(i % 3 ? QStringLiteral("已审核") : QStringLiteral("未审核"));
        record.exec();
    }
    QSqlQuery field(c);
    field.prepare(QStringLiteral("INSERT INTO %1 (FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_TYPE, FIELD_WIDTH, "
                                 "FIELD_DISPLAY_WIDTH, FIELD_FIND_TYPE, FIELD_ORDER_TYPE, FIELD_ORDER) "
                                 "VALUES (?, ?, 'Float', 0, 10, 'T', '是', ?)")
                      .arg(kind.FieldTable));
    for (int n = 1; n <= 4; ++n) {
        field.addBindValue(kind.NumberValueColumn(n));
        field.addBindValue(QStringLiteral("费用%1").arg(n));
        field.addBindValue(5 + n);
        field.exec();
    }
    q.exec("COMMIT");
}

// The kinds the service benchmarks run over, one round each; the round's
// heading names the kind.
inline const TRecordKindProfile& ServiceRoundKind(int round) {
    const TRecordKindProfile& kind = round == 0 ? FirstKindProfile() : SecondKindProfile();
    std::printf("\n== %s (%s)\n", qPrintable(kind.DefaultTitle), qPrintable(kind.RecordTable));
    return kind;
}
inline constexpr int kServiceRounds = 2;

}  // namespace bench
