// Opens the first kind's record editor over three records of two clients,
// on the seed rows or, with "all", with every slot used; with "files", the
// document list of the first record with two documents; with "settings",
// the field settings window instead of the editor. "second" does the same
// for the second kind. For looking at the windows on a screen until the
// list windows open them in the program.

#include "ServiceTestSupport.h"

#include "core/RunContext.h"
#include "service/EditClientDemandFormUnit.h"
#include "service/EditClientTruckFormUnit.h"
#include "service/ServiceFieldFormsUnit.h"
#include "service/ServiceDocumentsUnit.h"

#include <QApplication>

namespace {

// The fixture as a program: its constructor and body outside a test.
class Demo : public ServiceTest {
public:
    void TestBody() override {}
    using ServiceTest::AddRecord;
    using ServiceTest::Exec;
    using ServiceTest::SetFields;
    using ServiceTest::TRow;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("DIZEZEZEZU"));
    QApplication::setApplicationName(QStringLiteral("dozarizi-demo"));
    Demo d;
    const QStringList args = app.arguments();
    const bool second = args.contains(QStringLiteral("second"));
    const TRecordKindProfile& kind = second ? SecondKindProfile() : FirstKindProfile();
    static QList<QByteArray> names;  // the rows point into these
    auto name = [](const QString& column) {
        names.append(column.toLatin1());
        return names.last().constData();
    };
    if (args.contains(QStringLiteral("all"))) {
        QList<Demo::TRow> rows{{name(kind.NumberColumn), second ? "投诉编号" : "回访编号", "T", "1"},
                               {name(kind.StartMoment), second ? "投诉时间" : "回访时间", "D", "2"},
                               {name(kind.EndMoment), "结束时间", "D", "3"},
                               {name(kind.DateColumn(1)), second ? "回复期限" : "下次回访", "D", "4"},
                               {name(kind.DateColumn(2)), "到期日期", "D", "5"},
                               {name(kind.NoteColumn), "备注", "T", "21"}};
        static const char* const texts[] = {"回访方式", "联系人", "客户反馈", "处理结果", "满意程度", "产品型号",
                                            "故障现象", "维修人员", "配件更换", "费用说明", "客户建议", "跟进事项"};
        static QByteArray orders[20];
        for (int n = 1; n <= 12; ++n) {
            orders[n] = QByteArray::number(5 + n);
            rows.append({name(kind.TextColumn(n)), texts[n - 1], n == 1 ? "DT" : "T", orders[n].constData()});
        }
        rows.append({name(kind.NumberValueColumn(1)), "回访次数", "T", "18"});
        rows.append({name(kind.NumberValueColumn(2)), "服务费用", "T", "19"});
        rows.append({name(kind.NumberValueColumn(3)), "评分", "T", "20"});
        d.SetFields(kind, rows);
    } else {
        RecordKind::SeedFieldTable(kind);
    }
    d.AddRecord(kind, "S261001080000", "C1", "2026000001");
    d.AddRecord(kind, "S261002080000", "C1", "2026000002", QStringLiteral("已审核"));
    d.AddRecord(kind, "S261003080000", "C2", "2026000003");
    d.Exec(QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ?, %4 = '2026-10-01', %5 = '10:15', %6 = ?")
               .arg(kind.RecordTable, kind.TextColumn(1), kind.TextColumn(2), kind.EndDate, kind.EndTime,
                    kind.NoteColumn),
           {second ? QStringLiteral("产品质量问题") : QStringLiteral("电话回访"), QStringLiteral("客户满意，已解决"),
            second ? QStringLiteral("已上门更换") : QStringLiteral("下月再次回访")});
    QWidget owner;
    owner.resize(1100, 700);
    owner.show();
    RecordList list(kind, &owner);
    if (args.contains(QStringLiteral("settings"))) {
        std::unique_ptr<TServiceFieldSettingsForm> settings;
        if (second) settings = std::make_unique<TSetClientTruckFieldForm>(&owner);
        else settings = std::make_unique<TSetClientDemandFieldForm>(&owner);
        settings->FieldQuery = &list.fields;
        settings->exec();
        return 0;
    }
    if (!second && args.contains(QStringLiteral("files"))) {
        d.Exec("INSERT INTO QX_DEMAND_MASTER_FILE_TABLE (FILE_RECORD_ID, DEMAND_RECORD_ID, FILE_TITLE_NAME, FILE_ORDER, "
               "NOTE, CREATE_NAME, CREATE_DATE) VALUES ('C261001090000', 'S261001080000', '回访记录表.doc', 1, "
               "'客户签字', '张三', '2026-10-01'), ('C261001090100', 'S261001080000', '现场照片.jpg', 2, '', "
               "'张三', '2026-10-01')");
        OpenClientDemandFiles(&owner, {QStringLiteral("S261001080000"), KindFileHeader("2026000001", "A001", "甲公司"), true});
        return 0;
    }
    std::unique_ptr<TEditServiceRecordForm> form;
    if (second) form.reset(TForm::Create<TEditClientTruckForm>(&owner));
    else form.reset(TForm::Create<TEditClientDemandForm>(&owner));
    form->DataSet = &list.query;
    form->FieldsQuery = &list.fields;
    form->Rights.Add = form->Rights.Verify = 1;
    form->ShowModal();
    return 0;
}
