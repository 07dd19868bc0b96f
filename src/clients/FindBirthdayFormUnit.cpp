#include "FindBirthdayFormUnit.h"

#include "core/BirthdayUnit.h"
#include "core/QXDataSourceUnit.h"
#include "core/QXFun.h"
#include "core/QXQueryUnit.h"
#include "core/RegistryUnit.h"
#include "core/RunContext.h"
#include "framework/controls/QX3DLABELUnit.h"
#include "framework/controls/QXEditUnit.h"
#include "framework/forms/FormUnit.h"
#include "framework/lists/ConfiguredListUnit.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>

namespace {

const QString kClientTable = QStringLiteral("QX_CLIENT_TABLE");

// The rules of a new client: a found row is a copy of a stored one, so
// nothing is numbered or stamped for it.
class TInsertRulesAside {
public:
    explicit TInsertRulesAside(TQXQuery& list) : m_list(list), m_rules(list.InsertData()) {
        m_list.SetInsertData({});
    }
    ~TInsertRulesAside() { m_list.SetInsertData(m_rules); }

private:
    TQXQuery& m_list;
    TInsertDataArray m_rules;
};

}  // namespace

void OpenEmptyClientList(TQXQuery& list, const QString& source) {
    ConfiguredList::OpenList(&list, {source + QStringLiteral(" WHERE CLIENT_RECORD_ID = 'CLIENT_ID'"), {}});
}

TCheckRulesAside::TCheckRulesAside(TQXQuery& list) : m_list(list), m_checks(list.CheckData()) { m_list.SetCheckData({}); }
TCheckRulesAside::~TCheckRulesAside() { m_list.SetCheckData(m_checks); }

int FillBirthdayList(TQXQuery& list, const QString& birthdayField, const TSqlCondition& region,
                     const std::function<void(int, int)>& progress, const QString& listSource) {
    const TCheckRulesAside checks(list);
    const TInsertRulesAside inserts(list);
    OpenEmptyClientList(list, listSource);
    // The window's rule in SQL: only the clients it finds are read.
    const TSqlCondition birthdays = BirthdayCondition(birthdayField, Now().date(), RunContext.BirthdayDayCount);
    QString sql = listSource + QStringLiteral(" WHERE ") + birthdays.text;
    QVariantList params = birthdays.params;
    if (!region.empty()) {
        sql += QStringLiteral(" AND (") + region.text + QLatin1Char(')');
        params += region.params;
    }
    // Sorted after the scan: walking the number's index would read the
    // whole table in its order, one row lookup at a time, for a few found.
    sql += QStringLiteral(" ORDER BY +CLIENT_ID");
    auto found = QXFun::OpenSql(list.DatabaseName(), sql, params);
    const int total = found->RecordCount();
    QList<std::pair<int, db::Field*>> copied;  // the list's field for each column of the read
    for (int i = 0; i < found->FieldCount(); ++i)
        if (db::Field* f = list.FindField(found->Fields(i)->FieldName())) copied.append({i, f});
    int done = 0;
    // The grid (its rows and footer sums) and the data source (the
    // window's buttons) are told once, when the rows are in, not at every
    // copied row: a row copied is no change the window reacts to, and told
    // every time the copy would grow with the square of the rows.
    TQXGridLink* const grids[] = {list.DBGride, list.DBNGride};
    TQXDataSource* const source = list.QXDS;
    const auto rebind = [&] {
        list.DBGride = grids[0];
        list.DBNGride = grids[1];
        if (source) source->SetDataSet(&list);
        list.EnableControls();
    };
    list.DisableControls();
    list.DBGride = list.DBNGride = nullptr;
    if (source) source->SetDataSet(nullptr);
    try {
        for (found->First(); !found->Eof(); found->Next()) {
            // A stored client as it is, value for value: neither read
            // through the list's field types nor checked again, so that an
            // odd value in one of its columns does not end the search.
            list.LocalOnly = list.InternalChange = true;
            list.AppendRecord();
            for (const auto& [i, f] : copied) list.SetCurrentValue(f->Index(), found->Fields(i)->Value());
            list.LocalOnly = list.InternalChange = true;
            list.SaveRecord();
            if (progress) progress(++done, total);
        }
        list.First();
    } catch (...) {  // by hand: rebinding emits, and a slot that throws must not run while unwinding
        if (list.Editing()) {
            list.LocalOnly = true;
            list.CancelRecord();
        }
        // A row refused before it opened leaves the one-shot flags armed:
        // the next delete or save would pass the rights and the database.
        list.LocalOnly = list.InternalChange = false;
        rebind();
        throw;
    }
    rebind();
    list.RefreshFooterSums();
    return list.RecordCount();
}

TFindBirthdayForm::TFindBirthdayForm(QWidget* parent)
    : TFixedDialog(parent, QStringLiteral("FindBirthdayForm"), QStringLiteral("查找指定日期内过生日的客户"), 462, 264,
                   Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint) {
    QX3DLabel1 = new TQX3DLabel(this);
    QX3DLabel1->setObjectName(QStringLiteral("QX3DLabel1"));
    QFont heading(QStringLiteral("宋体"));
    heading.setPixelSize(13);
    heading.setBold(true);
    QX3DLabel1->setFont(heading);
    QX3DLabel1->setAlignment(Qt::AlignCenter);
    QX3DLabel1->setGeometry((462 - 425) / 2, 24, 425, 24);
    AddLabel(QStringLiteral("查找在"), 96, 92);
    QXEdit1 = new TQXEdit(this);
    QXEdit1->setObjectName(QStringLiteral("QXEdit1"));
    QXEdit1->setEditType(etInteger);
    QXEdit1->setGeometry(146, 88, 49, 21);
    QXEdit1->setColor(QXFun::ColorFromRef(RunContext.EditColor));
    QXEdit1->setColorOnFocus(QXFun::ColorFromRef(RunContext.FocusColor));
    AddLabel(QStringLiteral("天内过生日的客户"), 202, 92);
    // The find-folder animation: a sign that the search runs.
    Animate1 = new QLabel(QStringLiteral("正在查找....."), this);
    Animate1->setObjectName(QStringLiteral("Animate1"));
    Animate1->setGeometry(330, 88, 100, 21);
    Animate1->hide();
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(40, 136, 382, 16);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->hide();
    Button_ok = AddButton(QStringLiteral("Button_ok"), QStringLiteral("开始查找"), QRect(136, 192, 75, 25));
    Button_Close = AddButton(QStringLiteral("Button_Close"), QStringLiteral("关闭"), QRect(250, 192, 75, 25));
    SetEscButton(Button_ok);
    connect(Button_ok, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { Button_okClick(); }); });
    connect(Button_Close, &QPushButton::clicked, this, &QDialog::reject);
}

void TFindBirthdayForm::FormShow() {
    QX3DLabel1->setCaption(QStringLiteral("今天是：") + Now().date().toString(QStringLiteral("yyyy'年'MM'月'dd'日'")));
    QXEdit1->setText(QString::number(RunContext.BirthdayDayCount));
    QXEdit1->setFocus();
    QXEdit1->selectAll();
}

void TFindBirthdayForm::Button_okClick() {
    const QString typed = QXEdit1->text();
    const double days = QXFun::MoneyTextToFloat(typed);
    if (days < -31 || days > 31) {
        QXFun::ShowPrompt(days < -31 ? QStringLiteral("必须输入指定的天数不能小于31天")
                                     : QStringLiteral("必须输入指定的天数不能大于31天"));
        QXEdit1->setFocus();
        return;
    }
    if (int(days) != RunContext.BirthdayDayCount) {
        // Kept as typed; a store that refuses it has said so, and the
        // search goes on with the new count.
        WriteBirthdayDayCount(typed);
        RunContext.BirthdayDayCount = int(days);
    }
    Animate1->show();
    const auto idle = qScopeGuard([this] {
        Animate1->hide();
        ProgressBar1->hide();
        ProgressBar1->setValue(0);
    });
    const int rows = FillBirthdayList(
        *ListQuery, BirthdayField, RegionCondition,
        [this](int done, int total) {
            if (done == 1) {
                ProgressBar1->setRange(0, total);
                ProgressBar1->show();
            }
            // The bar paints itself at every step it is given: a step a
            // hundredth of the way is what an eye follows.
            if (done == total || done * 100 / total != (done - 1) * 100 / total) ProgressBar1->setValue(done);
        },
        ClientSource);
    FoundCount = QString::number(rows);
    QXFun::ShowPrompt(QStringLiteral("客户生日查找完成，找到 ") + FoundCount + QStringLiteral(" 个过生日的客户"));
    done(QDialog::Accepted);
}
