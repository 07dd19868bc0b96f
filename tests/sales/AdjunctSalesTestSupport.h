#pragma once

#include "SalesTestSupport.h"

// Accessory types: P'2 (ORDER_ID 1, a leaf with a quote in its id), P1
// (ORDER_ID 2) over P11 (over P111) and P12, P3 (ORDER_ID 3, no lines).
// Sale S1 verified on 2026-01-05, S2 unverified on 2026-02-01; a line of a
// gone type on S2 and a line of a gone sale S9.
class AdjunctSalesTest : public SalesTest {
protected:
    AdjunctSalesTest() {
        Exec(
            "INSERT INTO QX_ADJUNCT_TYPE_TABLE (ADJUNCT_TYPE_ID, ADJUNCT_TYPE_NAME, PRIOR_ID, ORDER_ID) VALUES "
            "('P1', '电池类', 'G001', 2), ('P11', '锂电池', 'P1', 1), ('P111', '圆柱电芯', 'P11', 1), "
            "('P12', '镍氢电池', 'P1', 2), ('P''2', '线材', 'G001', 1), ('P3', '空类', 'G001', 3)");
        Exec(
            "INSERT INTO QX_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_REGION_ID, CLIENT_ID, CLIENT_NAME) VALUES "
            "('K1', 'G001', 'KH01', '东方电器')");
        AddSale("S1", {{"STATUS", "已审核"}, {"SELL_DATE", "2026-01-05"}, {"ENDPRODUCT_NAME", "笔记本"}});
        AddSale("S2", {{"STATUS", "未审核"}, {"SELL_DATE", "2026-02-01"}, {"ENDPRODUCT_NAME", "台式机"}});
        AddLine("S1", 1, "P1", "充电器", 2, 10.10, "一年");
        AddLine("S1", 2, "P111", "电芯", 3, 20.20, "半年");
        AddLine("S1", 3, "P'2", "数据线", 1, 0.30, "");
        AddLine("S2", 1, "P11", "电池'A", 1, 5.55, "一年");
        AddLine("S2", 2, "P12", "充电器", 4, 0.10, "");
        AddLine("S2", 3, "GONE", "旧件", 1, 1.00, "");
        AddLine("S9", 1, "P1", "充电器", 100, 100, "");
    }
    void AddLine(const char* sale, int order, const char* type, const char* name, double number, double money,
                 const char* repair) {
        Exec(
            "INSERT INTO QX_CLIENT_BUY_ADJUNCT_TABLE (SELL_RECORD_ID, ADJUNCT_ORDER, ADJUNCT_TYPE_ID, ADJUNCT_NAME, "
            "ADJUNCT_NUMBER, ADJUNCT_SELL_MONEY, ADJUNCT_REPAIR_DATE) VALUES (?, ?, ?, ?, ?, ?, ?)",
            {QString::fromUtf8(sale), order, QString::fromUtf8(type), QString::fromUtf8(name), number, money,
             QString::fromUtf8(repair)});
    }
};
