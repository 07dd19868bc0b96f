/*
 * Deletes old client data by the group the user picks: two kinds of records with their
 * attachments, one year's reminders, or the client data as a whole. Button_okClick checks the
 * right, takes the option and asks for a yes, then RunOption shows the progress window and hands
 * over to OldData::DeleteOption. That deletes the rows in one transaction and removes the
 * attachment files after the commit; the tables are packed last. The option number ties the parts
 * together: it is the radio button's id, the switch value and the key to the table list.
 */
#include "DeleteFormUnit.h"

#include "QXPackTableUnit.h"
#include "SelectYearFormUnit.h"

#include "core/DMUnit.h"
#include "core/QXFun.h"
#include "core/QXThreadUnit.h"
#include "core/RunContext.h"
#include "framework/attachments/AttachmentStoreUnit.h"
#include "platform/db/Database.h"

#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace OldData {

namespace {

const char* const kAwakeTable = "QX_CLIENT_AWAKE_TABLE";
// The cast matters: strftime gives text, which SQLite never finds equal to the bound integer year.
// A date that is NULL or unreadable gives NULL, so such a row is neither counted nor deleted.
const char* const kInYear = " WHERE CAST(strftime('%Y', AWAKE_DATE) AS INTEGER) = ?";

// The record identifier of an attachment table, which also names its file.
QString AttachmentIdColumn(const QString& table) {
    // Only the suffix decides, so QX_CLIENT_BUY_MASTER_FILE_TABLE gives FILE_RECORD_ID, while
    // QX_CLIENT_TABLE gives an empty string, which tells DeleteOption that no files hang on its
    // rows.
    if (table.endsWith(QLatin1String("_MASTER_FILE_TABLE"))) return QStringLiteral("FILE_RECORD_ID");
    if (table.endsWith(QLatin1String("_MASTER_PICTURE_TABLE"))) return QStringLiteral("PICTURE_RECORD_ID");
    return QString();
}

}  // namespace

// The tables an option empties completely. RemindersOfYear falls to the default and gets an empty
// list, because its rows are picked by year in DeleteOption. The names go into the SQL as they
// are, so they must stay fixed texts from here.
QStringList OptionTables(int option) {
    switch (option) {
    case SecondKindAll:
        return {"QX_CLIENT_TRUCK_TABLE", "QX_TRUCK_MASTER_FILE_TABLE", "QX_TRUCK_MASTER_PICTURE_TABLE"};
    case FirstKindAll:
        return {"QX_CLIENT_DEMAND_TABLE", "QX_DEMAND_MASTER_FILE_TABLE", "QX_DEMAND_MASTER_PICTURE_TABLE"};
    case AllClientData:
        return {"QX_CLIENT_TRUCK_TABLE",           "QX_TRUCK_MASTER_FILE_TABLE",       "QX_TRUCK_MASTER_PICTURE_TABLE",
                "QX_CLIENT_DEMAND_TABLE",          "QX_DEMAND_MASTER_FILE_TABLE",      "QX_DEMAND_MASTER_PICTURE_TABLE",
                "QX_EMPLOYEE_MASTER_FILE_TABLE",   "QX_EMPLOYEE_MASTER_PICTURE_TABLE", "QX_CLIENT_MASTER_FILE_TABLE",
                "QX_CLIENT_MASTER_PICTURE_TABLE",  "QX_CLIENT_TABLE",                  "QX_CLIENT_AWAKE_TABLE",
                "QX_CLIENT_BUY_ADJUNCT_TABLE",     "QX_CLIENT_BUY_TABLE",              "QX_CLIENT_BUY_MASTER_FILE_TABLE",
                "QX_CLIENT_GIFT_TABLE",            "QX_CLIENT_BUY_MASTER_PICTURE_TABLE"};
    default:
        return {};
    }
}

// Counts with the same condition that DeleteOption deletes by, so the number in the question fits
// the rows that go. A missing table counts as 0.
int RemindersInYear(db::Database& database, int year) {
    if (!HoldsTable(database, QString::fromLatin1(kAwakeTable))) return 0;
    QSqlDatabase c = database.Connection();
    QSqlQuery q = RunBound(c, QStringLiteral("SELECT COUNT(*) FROM %1%2").arg(QString::fromLatin1(kAwakeTable), QString::fromLatin1(kInYear)),
                      {year});
    return q.next() ? q.value(0).toInt() : 0;
}

// File names are collected while their rows still exist, and used only after the commit: an
// exception before it leaves this function with no file touched. `year` is read for
// RemindersOfYear alone.
void DeleteOption(db::Database& database, int option, int year, const QString& attachmentFolder) {
    QStringList files;
    {
        db::Transaction t(database);
        QSqlDatabase c = database.Connection();
        if (option == RemindersOfYear) {
            if (HoldsTable(database, QString::fromLatin1(kAwakeTable)))
                RunBound(c, QStringLiteral("DELETE FROM %1%2").arg(QString::fromLatin1(kAwakeTable), QString::fromLatin1(kInYear)),
                    {year});
        }
        for (const QString& table : OptionTables(option)) {
            // A database without this table skips it; a failing statement would otherwise stop the
            // deletion of the others.
            if (!HoldsTable(database, table)) continue;
            const QString id = AttachmentIdColumn(table);
            if (!id.isEmpty()) {
                // The query lives only in this block, so its read has ended before the DELETE on
                // the same table starts.
                QSqlQuery q = RunBound(c, QStringLiteral("SELECT %1 FROM %2").arg(id, table));
                while (q.next()) files << q.value(0).toString();
            }
            RunBound(c, QStringLiteral("DELETE FROM %1").arg(table));
        }
        t.commit();
    }
    // The rows are gone for good now; a file that will not go is only
    // space, never a row without its file.
    const QDir store(attachmentFolder);
    // The names come from table rows, so one that is no plain id is never joined to the folder
    // path. A name listed twice does no harm: the second removal just fails and is ignored.
    for (const QString& name : files)
        if (AttachmentNames::IsPlainId(name)) QFile::remove(store.filePath(name));
    // Copies that a kill left aside for the deleted rows go as well.
    SettlePendingAttachments(database, attachmentFolder);
}

}  // namespace OldData

namespace {

// These two captions are the key GetRights looks the user's right up by; changing either text asks
// for a different right.
const char* const kGroup = "系统管理";
const char* const kProgram = "过时数据删除";

}  // namespace

TDeleteDataForm::TDeleteDataForm(QWidget* owner) : TQXBaseForm(owner) {
    setObjectName(QStringLiteral("DeleteDataForm"));
    setWindowTitle(QStringLiteral("数据删除选择窗口"));
    RadioGroup1 = new QGroupBox(this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    RadioItems = new QButtonGroup(this);
    auto* items = new QVBoxLayout(RadioGroup1);
    // The ids given here must match the option values of OldData, since ItemIndex goes unchanged
    // into the switch in Button_okClick. The texts follow in FormCreate, in the same order.
    for (int i = 0; i < 4; ++i) {
        auto* b = new QRadioButton(RadioGroup1);
        b->setObjectName(QStringLiteral("RadioItem%1").arg(i));
        RadioItems->addButton(b, i);
        items->addWidget(b);
    }
    Button_ok = new QPushButton(QStringLiteral("确定"), this);
    Button_ok->setObjectName(QStringLiteral("Button_ok"));
    Button_Close = new QPushButton(QStringLiteral("关闭"), this);
    Button_Close->setObjectName(QStringLiteral("Button_Close"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button_ok);
    buttons->addWidget(Button_Close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(RadioGroup1);
    layout->addLayout(buttons);
    resize(420, 220);

    QXThread = new TQXThread(this);
    QXThread->setObjectName(QStringLiteral("QXThread"));
    QXThread->setKind(TOptionKind::crDelete);
    QXPackTable = new TQXPackTable(this);
    ConnectHandlers<TDeleteDataForm, QPushButton>(
        this, &QPushButton::clicked,
        {{Button_ok, &TDeleteDataForm::Button_okClick}, {Button_Close, &TDeleteDataForm::Button_CloseClick}});
}

// While this destructor runs, virtual calls from DoDestroy still reach this class's overrides;
// from the base destructor they would not.
TDeleteDataForm::~TDeleteDataForm() { DoDestroy(); }

// -1 while no option is checked, which Button_okClick turns into a prompt.
int TDeleteDataForm::ItemIndex() const { return RadioItems->checkedId(); }

// An index without a button is ignored, so -1 doesn't clear an earlier choice.
void TDeleteDataForm::setItemIndex(int index) {
    if (QAbstractButton* b = RadioItems->button(index)) b->setChecked(true);
}

void TDeleteDataForm::FormCreate() {
    TQXBaseForm::FormCreate();
    RadioItems->button(0)->setText(QStringLiteral("删除全部") + RunContext.SecondKindTitle + QStringLiteral("资料"));
    RadioItems->button(1)->setText(QStringLiteral("删除全部") + RunContext.FirstKindTitle + QStringLiteral("资料"));
    RadioItems->button(2)->setText(QStringLiteral("删除指定年份客户事务提醒资料"));
    RadioItems->button(3)->setText(QStringLiteral("删除全部资料"));
    GroupCaption = QString::fromUtf8(kGroup);
    ProgramCaption = QString::fromUtf8(kProgram);
    QXPackTable->setDataBase(DM ? DM->MainDatabase() : nullptr);
}

// Reads the right afresh on each showing. The Add right is what permits deleting here; without it
// the options are greyed, but the OK button stays enabled.
void TDeleteDataForm::FormShow() {
    TQXBaseForm::FormShow();
    Rights = QXChild->GetRights(GroupCaption, ProgramCaption, RunContext.UserId);
    RadioGroup1->setEnabled(Rights.Add == 1);
    if (DM) DM->MainDatabase()->Close();
}

void TDeleteDataForm::FormActivate() { RunContext.HelpContext = 13; }

// The year window is created without a parent, so nothing else deletes it. Setting it to null
// makes a second call harmless.
void TDeleteDataForm::FormDestroy() {
    TQXBaseForm::FormDestroy();
    delete m_yearForm;
    m_yearForm = nullptr;
}

void TDeleteDataForm::Button_CloseClick() { close(); }

void TDeleteDataForm::Button_okClick() {
    // The right is read again here: a disabled option group is no guard
    // against a key or a stale window.
    if (QXChild->GetRights(GroupCaption, ProgramCaption, RunContext.UserId).Add != 1) {
        QXFun::ShowPromptFor(nullptr, QStringLiteral("您没有在程序\"过时数据删除\"中的权限"));
        return;
    }
    const int option = ItemIndex();
    if (option < 0) {
        QXFun::ShowPromptFor(nullptr, QStringLiteral("必须选择删除选项"));
        return;
    }
    QXThread->setCaption(QStringLiteral("正在删除数据....."));
    switch (option) {
    case OldData::SecondKindAll:
    // The year is passed as 0 because these options don't use it.
    case OldData::FirstKindAll: {
        const QString title = option == OldData::SecondKindAll ? RunContext.SecondKindTitle : RunContext.FirstKindTitle;
        if (QXFun::AskYesNo(QStringLiteral("删除全部") + title)) RunOption(option, 0);
        return;
    }
    case OldData::RemindersOfYear: {
        if (!m_yearForm) m_yearForm = new TYearForm;
        if (m_yearForm->exec() != QDialog::Accepted) return;
        const int year = m_yearForm->Year();
        // Counted before asking, so for 2019 with 3 rows the question names both the year and the
        // 3 records; with 0 rows it is still asked.
        const int rows = OldData::RemindersInYear(*DM->MainDatabase(), year);
        if (QXFun::AskYesNo(QStringLiteral("是否删除%1年的客户事务提醒资料(共 %2 条记录)").arg(year).arg(rows)))
            RunOption(option, year);
        return;
    }
    case OldData::AllClientData:
        if (QXFun::AskYesNo(QStringLiteral("是否删除全部资料"))) RunOption(option, 0);
        return;
    default:
        return;
    }
}

// Deleting and packing have separate try blocks because they fail differently: a failed deletion
// ends with an error and no packing, a failed packing only adds a line to the success message.
// Each path stops the progress window before its prompt appears.
void TDeleteDataForm::RunOption(int option, int year) {
    db::Database& database = *DM->MainDatabase();
    QXThread->Start();
    try {
        OldData::DeleteOption(database, option, year,
                              QDir(RunContext.DataRoot).filePath(QString::fromLatin1(db::kAttachmentFolder)));
    } catch (const Exception&) {
        QXThread->Stop();
        QXFun::ShowErrorFor(nullptr, QStringLiteral("数据删除过程发生错误"));
        return;
    }
    QString packed;
    try {
        QXPackTable->PackTables();
    } catch (const Exception&) {
        // The rows are deleted for good; only the compacting is missing.
        packed = QStringLiteral("\r\n但是数据库整理过程发生错误");
    }
    database.Close();
    QXThread->Stop();
    QXFun::ShowPromptFor(nullptr, QStringLiteral("数据成功删除") + packed);
}
