/*
 * Records the company and the first administrator, then leads on to numbering and the report
 * templates. Button_OkClick checks the fields, copies them into a TEnrolment and hands it to
 * RegisterEnrolment, whose two stages share one transaction. A failed stage shows its prompt and
 * ends in EAbort, which leaves the window open for another attempt. RunContext is filled only
 * after the commit, and ShowNumbering and SeedTemplateList follow in that order. Trouble while
 * seeding does not undo the registration, and the window still closes as accepted.
 */
#include "EnrolFormUnit.h"

#include "SetAutoIDFormUnit.h"
#include "ShellDialogs.h"
#include "UserAccounts.h"
#include "PasswordRules.h"

#include "core/DMUnit.h"
#include "core/QXFun.h"
#include "core/QXThreadUnit.h"
#include "core/RegistryUnit.h"
#include "core/RunContext.h"
#include "framework/controls/ImesFormUnit.h"
#include "framework/controls/QXEditUnit.h"
#include "framework/forms/QXRightsUnit.h"
#include "platform/Exceptions.h"
#include "platform/db/Database.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The Ids are unique, but an Index may repeat: ClientDemandForm and ClientTruckForm have two rows
// each, told apart by Id and Name. Id and Index are plain ASCII and are read as Latin-1; Name
// holds Chinese text and has to be read as UTF-8.
const TTemplateListRow kTemplates[] = {
    {"200900000001", "AdjunctSellQueryForm", "产品配件销售资料"},
    {"200900000002", "AdjunctSellSumForm1", "产品配件销售分类统计报表"},
    {"200900000003", "AdjunctSellSumForm2", "产品配件销售统计报表"},
    {"200900000004", "ClientFormMaster", "客户资料报表"},
    {"200900000005", "ClientSellPayMoneyForm", "产品销售收款资料报表"},
    {"200900000006", "ClientDemandForm", "客户回访单"},
    {"200900000007", "ClientDemandForm", "客户回访单资料"},
    {"200900000008", "ClientDemandQueryForm", "客户回访统计报表"},
    {"200900000009", "ClientEndproductForm", "产品销售资料报表"},
    {"200900000010", "ClientTruckForm", "客户投诉单"},
    {"200900000011", "ClientTruckForm", "客户投诉单资料"},
    {"200900000012", "ClientTruckQueryForm", "客户投诉统计报表"},
    {"200900000013", "EmployeeFormMaster", "员工资料报表"},
    {"200900000014", "SelectClientDemandForm", "客户回访资料报表"},
    {"200900000015", "SelectClientTruckForm", "客户投诉资料报表"},
    {"200900000016", "ClientGiftForm", "礼品赠送资料"},
};

// Programs per group of the administrator's rights: groups 1 to 4.
constexpr int kProgramsPerGroup[] = {7, 7, 8, 3};

const QString kYes = QStringLiteral("是");

// Runs one stage of the registration; a failure shows its prompt and
// raises the silent abort, which rolls the transaction back.
template <typename Stage>
void RunStage(const char* failurePrompt, Stage stage) {
    try {
        stage();
    } catch (const EAbort&) {
        // An abort already raised inside the stage passes through unchanged, so the user does not
        // get a second prompt for it.
        throw;
    } catch (const std::exception&) {
        QXFun::ShowPrompt(QString::fromUtf8(failurePrompt));
        Abort();
    }
}

}  // namespace

// Turns the per-group counts into pairs numbered from 1. Index g = 2 has the count 8 and gives {3,
// 1} to {3, 8}; the four groups together give 7 + 7 + 8 + 3 = 25 pairs.
QList<TProgramKey> AdministratorPrograms() {
    QList<TProgramKey> keys;
    for (int g = 0; g < static_cast<int>(std::size(kProgramsPerGroup)); ++g)
        for (int p = 1; p <= kProgramsPerGroup[g]; ++p) keys.append({g + 1, p});
    return keys;
}

QList<TTemplateListRow> SeededTemplates() { return QList<TTemplateListRow>(std::begin(kTemplates), std::end(kTemplates)); }

// The caller has to check for empty fields first; this function only trims and normalises. It
// returns normally only when both stages have finished and the commit has gone through.
void RegisterEnrolment(const QString& databaseName, const TEnrolment& e) {
    db::Database* database = &db::Database::Require(databaseName);
    // Normalised here as well as in the window, so that the user row and the rights rows carry the
    // same form of the number whoever calls.
    const QString userId = UserAccounts::NormalizeUserId(e.UserId);
    const QString userName = e.UserName.trimmed();
    // Hashed before the write lock is taken: it takes a while.
    const QString hash = PasswordRules::Hash(e.Password.trimmed());
    // Declared outside the stages so that both work under it: when the second stage fails, leaving
    // the function also takes back the company row written by the first.
    db::Transaction t(*database);
    QSqlDatabase c = database->Connection();

    RunStage("单位名称注册错误", [&] {
        const QString today = Now().date().toString(QStringLiteral("yyyy-MM-dd"));
        // Postcode and fax may stay empty: stored as no value.
        auto optional = [](const QString& text) { return text.trimmed().isEmpty() ? QVariant() : QVariant(text.trimmed()); };
        // The order matches the seven placeholders of both statements below. One list can serve
        // both because the key 'G001' is written into the SQL and not bound; a column added to one
        // statement must be added to the other and here.
        const QVariantList values{e.CompanyName.trimmed(), optional(e.Postcode), optional(e.Fax), e.Phone.trimmed(),
                                  e.Address.trimmed(),     userName,           today};
        // The root row may already be there, for instance when the company was recorded but no
        // administrator is left. It is then updated in place, so there is never a second 'G001'
        // from here.
        const bool exists =
            QXFun::GetNumber(databaseName,
                             QStringLiteral("SELECT Count(COMPANY_ID) FROM SYS_COMPANY_TABLE WHERE COMPANY_ID = 'G001'")) > 0;
        if (exists)
            db::ExecBound(c,
                          QStringLiteral("UPDATE SYS_COMPANY_TABLE SET PRIOR_ID = 'G002', ORDER_ID = 1, COMPANY_NAME = ?, "
                                         "COMPANY_POSTCODE = ?, COMPANY_FAX = ?, COMPANY_PHONE = ?, COMPANY_ADDRESS = ?, "
                                         "CREATE_NAME = ?, CREATE_DATE = ? WHERE COMPANY_ID = 'G001'"),
                          values);
        else
            db::ExecBound(c,
                          QStringLiteral("INSERT INTO SYS_COMPANY_TABLE (ORDER_ID, PRIOR_ID, COMPANY_ID, COMPANY_NAME, "
                                         "COMPANY_POSTCODE, COMPANY_FAX, COMPANY_PHONE, COMPANY_ADDRESS, CREATE_NAME, "
                                         "CREATE_DATE) VALUES (1, 'G002', 'G001', ?, ?, ?, ?, ?, ?, ?)"),
                          values);
    });

    RunStage("用户注册错误", [&] {
        // Removes a user who already has this number, whatever their rights, so that the insert
        // below cannot leave two rows for it.
        db::ExecBound(c, QStringLiteral("DELETE FROM SYS_USER_TABLE WHERE USE_ID = ?"), {userId});
        // The hash is bound first, following the column list. The user name is bound twice: the
        // administrator is also recorded as the creator of the row.
        db::ExecBound(c,
                      QStringLiteral("INSERT INTO SYS_USER_TABLE (USE_PASSWORD, USE_ID, USE_NAME, SYS_USER, STOP_RIGHT, "
                                     "CREATE_NAME, CREATE_DATE) VALUES (?, ?, ?, '是', '有效', ?, ?)"),
                      {hash, userId, userName, userName, RunContext.Today});
        // Every right of every program, the delete right too, through the
        // one writer of the rights table; nobody else keeps a rights row.
        db::ExecBound(c, QStringLiteral("DELETE FROM SYS_RIGHT_TABLE"));
        // Writes one right at a time, 25 programs times kRightCount calls. They run before the
        // commit, so a failure part of the way leaves the earlier rights rows as they were.
        for (const TProgramKey& k : AdministratorPrograms())
            for (int right = 0; right < QXRights::kRightCount; ++right)
                QXRights::WriteOne(databaseName, userId, k.Group, kYes, right, k.Program);
        // Committed inside the stage, so that a failing commit gets the same prompt and abort as a
        // failing statement.
        t.commit();
    });
}

// Runs without a transaction of its own, which is why the rows before a failure stay. Errors end
// here and are not passed on: the registration is already committed and the caller goes on to
// close the window.
void SeedTemplateList(const QString& databaseName, TQXThread& progress) {
    progress.SetProgressBar1(true);
    progress.SetMax1(static_cast<int>(std::size(kTemplates)));
    progress.Start();
    progress.SetPosition1(0);
    progress.SetPosition1(1);
    try {
        db::Database* database = &db::Database::Require(databaseName);
        QSqlDatabase c = database->Connection();
        int position = 1;
        for (const TTemplateListRow& row : kTemplates) {
            db::ExecBound(c,
                          QStringLiteral("INSERT INTO SYS_PRINT_NAME_TABLE (PRINT_ID, PRINT_INDEX, PRINT_NAME, PRINT_TYPE) "
                                         "VALUES (?, ?, ?, 'M')"),
                          {QString::fromLatin1(row.Id), QString::fromLatin1(row.Index), QString::fromUtf8(row.Name)});
            progress.SetPosition1(++position);
        }
    } catch (const std::exception&) {
        // The progress display is stopped on this path too, before the prompt, so that it does not
        // go on running behind the message.
        progress.Stop();
        QXFun::ShowPrompt(QStringLiteral("报表建立过程发生错误"));
        return;
    }
    progress.Stop();
}

// Builds the controls in the order they appear, since each edit is added to the grid as it is
// created. The layouts, the key handling and FormCreate need the finished controls and so come
// after them.
TEnrolForm::TEnrolForm(QWidget* parent) : TShellDialog(parent, "EnrolForm", QStringLiteral("注册窗口")) {
    auto* fields = new QGridLayout;
    // Company texts are bounded in characters (the company table counts
    // them); the user number and name in bytes, as the users table does.
    auto addEdit = [&](const char* name, const QString& label, int characters, int bytes) {
        TQXEdit* edit = AddCaptionedEdit(this, fields, name, label);
        // The qualified call reaches the character limit of QLineEdit, while the plain
        // setMaxLength below is the one of TQXEdit, which counts bytes. A zero leaves that kind of
        // limit unset: the company name passes 40 and 0, the user number 0 and 6.
        if (characters > 0) edit->QLineEdit::setMaxLength(characters);
        if (bytes > 0) edit->setMaxLength(bytes);
        return edit;
    };
    QXEdit1 = addEdit("QXEdit1", QStringLiteral("公司名称"), 40, 0);
    QXEdit9 = addEdit("QXEdit9", QStringLiteral("公司地址"), 40, 0);
    QXEdit6 = addEdit("QXEdit6", QStringLiteral("邮编"), 6, 0);
    QXEdit8 = addEdit("QXEdit8", QStringLiteral("电话"), 40, 0);
    QXEdit7 = addEdit("QXEdit7", QStringLiteral("传真"), 20, 0);
    QXEdit4 = addEdit("QXEdit4", QStringLiteral("用户编号"), 0, 6);
    QXEdit5 = addEdit("QXEdit5", QStringLiteral("用户姓名"), 0, 20);
    QXEdit2 = addEdit("QXEdit2", QStringLiteral("口令"), 10, 0);
    QXEdit3 = addEdit("QXEdit3", QStringLiteral("口令确认"), 10, 0);
    KeepUpperCase(QXEdit6);
    KeepUpperCase(QXEdit4);
    SetPasswordEcho(QXEdit2);
    SetPasswordEcho(QXEdit3);

    QXComboBox1 = new TQXComboBox(this);
    QXComboBox1->setObjectName(QStringLiteral("QXComboBox1"));
    QXComboBox1->setEditable(false);
    m_imeLabel = new QLabel(QStringLiteral("输入法"), this);
    // rowCount() is one past the last row in use, so the label and the box land below the edits.
    const int imeRow = fields->rowCount();
    fields->addWidget(m_imeLabel, imeRow, 0);
    fields->addWidget(QXComboBox1, imeRow, 1);
    // Hidden: nothing can be chosen, and its text stays empty.
    QXComboBox1->hide();
    m_imeLabel->hide();

    auto* note = new QLabel(QStringLiteral("自己输入:公司名称、 用户编号、用户姓名、口令等！"), this);
    note->setObjectName(QStringLiteral("Label10"));

    Button_Ok = AddButton("Button_Ok", QStringLiteral("确认F3"));
    Button_Close = AddButton("Button_Close", QStringLiteral("关闭F4"));

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setPixmap(EnrolPicture(QSize(150, 300)));

    auto* right = new QVBoxLayout;
    right->addLayout(fields);
    right->addWidget(note);
    right->addLayout(ButtonRow({Button_Ok, Button_Close}));
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(picture, 0, Qt::AlignTop);
    layout->addLayout(right);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    QXThread = new TQXThread(this);
    QXThread->setCaption(QStringLiteral("正在建立报表数据......"));

    connect(Button_Ok, &QPushButton::clicked, this, &TEnrolForm::Button_OkClick);
    connect(Button_Close, &QPushButton::clicked, this, &TEnrolForm::Button_CloseClick);
    InstallKeys(Button_Ok, Button_Close, [this](QObject* sender, QKeyEvent* e) { return QXEdit1KeyDown(sender, e); });

    // Has to come last: it colours the nine edits and fills the combo box created above.
    FormCreate();
}

void TEnrolForm::FormCreate() {
    RunContext.DateSeparator = QStringLiteral("-");
    RunContext.ShortDateFormat = QStringLiteral("yyyy-mm-dd");
    RunContext.TwoDigitYearCenturyWindow = 70;
    const QColor edit = QXFun::ColorFromRef(RunContext.EditColor);
    for (TQXEdit* e : {QXEdit1, QXEdit9, QXEdit6, QXEdit8, QXEdit7, QXEdit4, QXEdit5, QXEdit2, QXEdit3}) e->setColor(edit);
    QXComboBox1->setColor(edit);
    QXComboBox1->setColorOnFocus(QXFun::ColorFromRef(RunContext.FocusColor));
    QXComboBox1->clear();
    for (const InputMethodList::Entry& m : InputMethods().Installed()) QXComboBox1->addItem(m.Name);
    // A combo box selects its first item when it is filled from empty. Clearing the index
    // afterwards keeps an input method that nobody chose from being taken as the choice.
    QXComboBox1->setCurrentIndex(-1);
}

void TEnrolForm::FormShow() { QXEdit1->setFocus(Qt::OtherFocusReason); }

// The cast accepts all nine edits at once. For a button the answer is false and MoveOnEnter is not
// called, so Enter there is not turned into a move to the next field.
bool TEnrolForm::QXEdit1KeyDown(QObject* sender, QKeyEvent* event) {
    const bool inField = qobject_cast<QLineEdit*>(sender) || sender == QXComboBox1;
    return inField && MoveOnEnter(event);
}

void TEnrolForm::Button_OkClick() {
    // The order of this table is the order in which gaps are reported, one per click. Postcode and
    // fax are not listed because they are optional.
    const struct {
        TQXEdit* edit;
        const char* prompt;
    } required[] = {
        {QXEdit1, "必须输入单位名称"}, {QXEdit8, "必须输入电话"},     {QXEdit9, "必须输入地址"},
        {QXEdit4, "必须输入用户编号"}, {QXEdit5, "必须输入用户姓名"}, {QXEdit2, "必须输入用户口令"},
        {QXEdit3, "必须确认用户口令"},
    };
    for (const auto& r : required) {
        // Blanks alone count as empty, in line with the trimmed values that are stored.
        if (!r.edit->text().trimmed().isEmpty()) continue;
        QXFun::ShowPrompt(QString::fromUtf8(r.prompt));
        r.edit->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Compared after trimming, because the trimmed password is what gets hashed: "abc " and "abc"
    // agree.
    if (QXEdit2->text().trimmed() != QXEdit3->text().trimmed()) {
        QXFun::ShowPrompt(QStringLiteral("口令确认错误"));
        QXEdit2->setFocus(Qt::OtherFocusReason);
        return;
    }

    TEnrolment e;
    e.CompanyName = QXEdit1->text().trimmed();
    e.Address = QXEdit9->text().trimmed();
    e.Postcode = QXEdit6->text().trimmed();
    e.Phone = QXEdit8->text().trimmed();
    e.Fax = QXEdit7->text().trimmed();
    e.UserId = UserAccounts::NormalizeUserId(QXEdit4->text());
    e.UserName = QXEdit5->text().trimmed();
    e.Password = QXEdit2->text().trimmed();
    try {
        RegisterEnrolment(QString::fromLatin1(kDatabaseName), e);
    } catch (const EAbort&) {
        return;  // said so; the window stays open for another attempt
    }

    // Reached only after the commit, so a failed attempt leaves the run context untouched. The
    // values come from the TEnrolment and thus match the stored rows.
    RunContext.Company = e.CompanyName;
    RunContext.IsAdministrator = true;
    RunContext.UserName = e.UserName;
    RunContext.UserId = e.UserId;
    RunContext.ImeName = QXComboBox1->currentText();
    WriteImeName(QXComboBox1->currentText());
    // Shows the number in its normalised form, which may differ from what was typed.
    QXFun::ShowPrompt(QStringLiteral("您的用户名称是：") + e.UserName + QStringLiteral("\n\r") +
                      QStringLiteral("用户编号是：") + e.UserId);

    ShowNumbering();
    SeedTemplateList(QString::fromLatin1(kDatabaseName), *QXThread);
    done(QDialog::Accepted);
}

// Hiding a dialog ends its own exec() loop in Qt, yet exec() cannot return before the running
// click handler does. By then Button_OkClick has called done(), so the result is Accepted; without
// that call it would read as rejected.
void TEnrolForm::ShowNumbering() {
    TSetAutoIDForm numbering;
    hide();
    numbering.exec();
}

void TEnrolForm::Button_CloseClick() { done(QDialog::Rejected); }
