#include "ClientBirthdayQueryFormUnit.h"

#include "FindBirthdayFormUnit.h"

#include "core/BirthdayUnit.h"
#include "core/DMUnit.h"
#include "core/QXFun.h"
#include "core/QXQueryUnit.h"
#include "core/QXThreadUnit.h"
#include "core/SettingTablesUnit.h"
#include "framework/controls/QXEditUnit.h"
#include "framework/forms/LaunchTableUnit.h"
#include "framework/lists/ConfiguredListUnit.h"
#include "framework/trees/QXTreeViewUnit.h"
#include "platform/db/Database.h"

#include <QAction>
#include <QPushButton>
#include <QScopeGuard>

namespace {

const QString kNoField = QStringLiteral("没有设置客户生日字段,不可以查找客户生日");
// As the search sorts: after the scan, not along the number's index.
const QString kOrder = QStringLiteral(" ORDER BY +CLIENT_ID");
// The found clients from which the region search shows its progress.
constexpr int kProgressFrom = 1000;

// The client list's checks less the question about a name another client
// has: the number and the record identifier.
TCheckDataArray BirthdayChecks() {
    const TCheckDataArray all = ClientFormUnit::ClientUniqueChecks();
    TCheckDataArray checks(2);
    checks[0] = all[0];
    checks[1] = all[2];
    return checks;
}

}  // namespace

TClientBirthdayQueryForm::TClientBirthdayQueryForm(QWidget* owner) : TClientForm(owner) {
    setObjectName(QStringLiteral("ClientBirthdayQueryForm"));
    setWindowTitle(QStringLiteral("客户生日查询窗口"));
    // No batch, no settings, no region editing here.
    button_save->setVisible(false);
    Button_Other->setVisible(false);
    SpeedButton4->setVisible(false);
    FindBirthdayForm = new TFindBirthdayForm(this);
    QXThread1 = new TQXThread(this);
    QXThread1->setCaption(QStringLiteral("正在查找数据....."));
    QXThread1->setKind(TOptionKind::crFind);
    // A click on the selected region searches it again.
    connect(QXTreeView, &QTreeWidget::itemPressed, this,
            [this](QTreeWidgetItem* node) { m_pressedCurrent = node && node == QXTreeView->currentItem(); });
    connect(QXTreeView, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) {
        const bool again = m_pressedCurrent && node == QXTreeView->currentItem();
        m_pressedCurrent = false;
        if (again) RunGuarded(this, [&] { QXTreeViewChange(node); });
    });
}

TClientBirthdayQueryForm::~TClientBirthdayQueryForm() = default;

void TClientBirthdayQueryForm::TakeStart(const TBirthdayStart& start) {
    InitialCondition = start.Filter;
    InitialHeading = start.Heading;
}

void TClientBirthdayQueryForm::FormCreate() {
    TClientForm::FormCreate();
    Query->SetCheckData(BirthdayChecks());
    FindBirthdayForm->ListQuery = Query;
    FindBirthdayForm->ListSource = DS;
    FindBirthdayForm->ClientSource = ListSource();
    RunContext.BirthdayField = GetSettingValue(QString::fromUtf8(kBirthdayFieldKey));
    // Only a configured date column of the client table reaches a statement.
    m_birthdayField = CheckedBirthdayField(db::Database::Require(Query->DatabaseName()), RunContext.BirthdayField);
    FindBirthdayForm->BirthdayField = m_birthdayField;
    m_starting = true;
}

void TClientBirthdayQueryForm::FormShow() {
    TClientForm::FormShow();
    // What the client list's show offers and this window does not.
    Button_Other->setVisible(false);
    SpeedButton4->setVisible(false);
    QXTreeView->setContextMenuPolicy(Qt::NoContextMenu);
    if (!InitialCondition.empty()) {
        ConfiguredList::OpenList(Query, ConfiguredList::ListStatement(ListSource(), {}, InitialCondition, kOrder));
        m_conditionText = InitialHeading;
        ShowConditionLabel();
        return;
    }
    if (RefuseWithoutField()) return;
    m_regionCondition = {};
    m_regionConditionFor = m_selected.Id;
    FindBirthdayForm->RegionCondition = {};
    if (!RunDialog()) OpenEmptyList();
}

void TClientBirthdayQueryForm::FormActivate() {
    TClientForm::FormActivate();
    m_starting = false;
}

void TClientBirthdayQueryForm::BuildQuery() {
    const auto label = qScopeGuard([this] {
        m_suspended = false;
        ShowConditionLabel();
    });
    if (!m_starting) SearchBirthdays();
}

bool TClientBirthdayQueryForm::RefuseWithoutField() {
    if (!m_birthdayField.isEmpty()) return false;
    QXFun::ShowPrompt(kNoField);
    OpenEmptyList();
    return true;
}

void TClientBirthdayQueryForm::OpenEmptyList() {
    if (Query->Active()) return;
    SetupFixedColumns();
    OpenEmptyClientList(*Query, ListSource());
}

const TSqlCondition& TClientBirthdayQueryForm::RegionCondition() {
    if (m_regionConditionFor != m_selected.Id) {
        m_regionCondition = ClientList::RegionFilter(m_selected.Id);
        m_regionConditionFor = m_selected.Id;
    }
    return m_regionCondition;
}

void TClientBirthdayQueryForm::SearchBirthdays() {
    if (RefuseWithoutField()) return;
    const auto stop = qScopeGuard([this] { QXThread1->Stop(); });
    const int rows = FillBirthdayList(
        *Query, m_birthdayField, RegionCondition(),
        [this](int done, int total) {
            // A short copy is over before a progress window could be read;
            // it would only flash and slow the search.
            if (total < kProgressFrom) return;
            if (done == 1) {
                QXThread1->SetProgressBar1(true);
                QXThread1->SetMax1(total);
                QXThread1->Start();
            }
            QXThread1->SetPosition1(done);
        },
        ListSource());
    ShowFound(QString::number(rows), QString::number(RunContext.BirthdayDayCount));
}

void TClientBirthdayQueryForm::button_findClick() {
    if (RefuseWithoutField()) return;
    FindBirthdayForm->RegionCondition = RegionCondition();
    RunDialog();
}

bool TClientBirthdayQueryForm::RunDialog() {
    const TCheckRulesAside checks(*Query);
    QXFun::ForceFocus(FindBirthdayForm);
    if (FindBirthdayForm->exec() != QDialog::Accepted) return false;
    ShowFound(FindBirthdayForm->FoundCount, FindBirthdayForm->QXEdit1->text());
    return true;
}

void TClientBirthdayQueryForm::ShowFound(const QString& count, const QString& days) {
    m_conditionText = QStringLiteral("共找到 ") + count + QStringLiteral(" 个在 ") + days + QStringLiteral(" 日内过生日的客户");
    ShowConditionLabel();
}

void TClientBirthdayQueryForm::button_addClick() {
    // Unlike the client list, a client found here is filed in a region of
    // its own choosing, never under the top node.
    if (!RegionBelowTopChosen(QStringLiteral("必须先关闭这个窗口，然后打开“客户区域录入编辑”窗口输入客户区域资料")))
        return;
    OpenEditWindow(TClientEditRequest::Add);
}
