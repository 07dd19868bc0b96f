/*
 * Copies the database folder to a place the user picks, then checks and mends the tables one by
 * one. Button_okClick runs the two steps in order, and the repair starts only when the copy
 * succeeded. For each table the indexes are rebuilt first; if it still fails its check, its
 * readable rows go into a fresh table inside one transaction. A table that cannot be mended adds
 * lines to a list and the work goes on with the next. The list is shown at the end, or a success
 * prompt when it is empty.
 */
#include "DataRebuildFormUnit.h"

#include "QXPackTableUnit.h"
#include "ShellDialogs.h"

#include "core/DMUnit.h"
#include "core/QXFun.h"
#include "core/RunContext.h"
#include "framework/search/ErrorMsgUnit.h"
#include "framework/forms/FormUnit.h"
#include "framework/folders/OpenDirDialogUnit.h"
#include "platform/db/Database.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVBoxLayout>

namespace {

const char* const kDashes = "---------------------------------------------------";
// Holds the old table during a copy; no table of the database may have this name, or the rename
// fails.
const char* const kScratch = "qx_damaged_table";

// Table names cannot be bound as parameters, so they are quoted into the SQL: a"b becomes "a""b".
QString Quoted(const QString& name) { return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"'); }

// The table's own check: "ok" alone when it is sound.
bool TableSound(QSqlDatabase& c, const QString& table) {
    QSqlQuery q = RunBound(c, QStringLiteral("PRAGMA integrity_check(%1)").arg(Quoted(table)));
    return q.next() && q.value(0).toString() == QLatin1String("ok") && !q.next();
}

QString Definition(QSqlDatabase& c, const QString& table) {
    QSqlQuery q = RunBound(c, QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?"), {table});
    return q.next() ? q.value(0).toString() : QString();
}

// The fresh table: the damaged one moves aside, the definition makes the
// table anew, the rows that still read go across, and the indexes and
// triggers are made again over them. All or nothing.
void CopyIntoFreshTable(db::Database& database, const QString& table, const QString& definition) {
    QSqlDatabase c = database.Connection();
    QStringList dependents;
    {
        // Read before the rename, since DROP TABLE later removes them with the old table. Indexes
        // that SQLite makes for PRIMARY KEY and UNIQUE have a null sql and come back with the
        // definition.
        QSqlQuery q = RunBound(c, QStringLiteral("SELECT sql FROM sqlite_master WHERE type IN ('index', 'trigger') "
                                            "AND tbl_name = ? AND sql IS NOT NULL"),
                          {table});
        while (q.next()) dependents << q.value(0).toString();
    }
    db::Transaction t(database);
    RunBound(c, QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(Quoted(table), QString::fromLatin1(kScratch)));
    RunBound(c, definition);
    {
        // This block ends the read of the old table before DROP TABLE, which SQLite refuses while
        // a statement is still reading it.
        QSqlQuery rows(c);
        // Without this the driver would keep the rows already read in memory.
        rows.setForwardOnly(true);
        QSqlQuery insert(c);
        if (rows.exec(QStringLiteral("SELECT * FROM %1").arg(QString::fromLatin1(kScratch)))) {
            const int columns = rows.record().count();
            QStringList marks;
            for (int i = 0; i < columns; ++i) marks << QStringLiteral("?");
            // Values go by position, which fits because both tables share one definition; three
            // columns give VALUES (?,?,?). OR IGNORE drops a row that breaks a unique or not-null
            // rule, such as a key read twice, and lets the rest go on.
            if (!insert.prepare(QStringLiteral("INSERT OR IGNORE INTO %1 VALUES (%2)").arg(Quoted(table), marks.join(','))))
                throw db::EDBEngineError::FromSql(insert.lastError());
            // A damaged page ends the reading; what came before it is kept.
            while (rows.next()) {
                for (int i = 0; i < columns; ++i) insert.bindValue(i, rows.value(i));
                if (!insert.exec()) throw db::EDBEngineError::FromSql(insert.lastError());
            }
        }
    }
    RunBound(c, QStringLiteral("DROP TABLE %1").arg(QString::fromLatin1(kScratch)));
    // Index names stay taken while the old table exists, so this has to follow the drop.
    for (const QString& sql : dependents) RunBound(c, sql);
    // Checked before the commit, so a copy that is still damaged never replaces the old table.
    if (!TableSound(c, table)) throw EDatabaseError(QStringLiteral("rebuilt table fails its check"));
    t.commit();
}

bool RebuildTable(db::Database& database, const QString& table, const QString& definition) {
    try {
        QSqlDatabase c = database.Connection();
        // Damage in an index alone is mended here from the rows, without moving data.
        RunBound(c, QStringLiteral("REINDEX %1").arg(Quoted(table)));
        if (TableSound(c, table)) return true;
        CopyIntoFreshTable(database, table, definition);
        return true;
    } catch (const Exception&) {
        return false;
    }
}

QString PickWithDialog() {
    TOpenDirDialog dialog;
    return dialog.Execute() ? dialog.GetDirectory() : QString();
}

TRepairFolderPicker& Picker() {
    static TRepairFolderPicker picker = PickWithDialog;
    return picker;
}

}  // namespace

QStringList RepairTables(db::Database& database, const std::function<void(int, int)>& progress) {
    QStringList lines;
    const QStringList tables = DatabaseTables(database);
    for (int i = 0; i < tables.size(); ++i) {
        const QString& table = tables[i];
        QSqlDatabase c = database.Connection();
        TableSound(c, table);  // the check itself must run; a failure here ends the repair
        const QString definition = Definition(c, table);
        // With no stored definition there is nothing to build a fresh table from, so no repair is
        // tried.
        if (definition.isEmpty()) {
            lines << table + QStringLiteral(" 数据文件数据结构错误，不能修复！") << QString::fromLatin1(kDashes);
        } else if (!RebuildTable(database, table, definition)) {
            lines << table + QStringLiteral(" 数据文件修复失败！") << QString::fromLatin1(kDashes);
        }
        if (progress) progress(i, int(tables.size()));
    }
    return lines;
}

QString RepairCopyName(const QString& folder, const QDateTime& time) {
    QString f = folder;
    if (!f.endsWith(QLatin1Char('/'))) f += QLatin1Char('/');
    // The time uses a dot, as in 2024-03-15 14.30, because Windows allows no colon in a file name.
    // Two copies in the same minute get the same name.
    return f + QStringLiteral("dozarizi数据修复前") + time.toString(QStringLiteral("yyyy-MM-dd hh.mm")) +
           QStringLiteral("备份文件");
}

TRepairFolderPicker SetRepairFolderPicker(TRepairFolderPicker picker) {
    TRepairFolderPicker old = std::move(Picker());
    // An empty picker brings the dialog back; the one returned lets the caller restore what was
    // set before.
    Picker() = picker ? std::move(picker) : TRepairFolderPicker(PickWithDialog);
    return old;
}

TDataRebuildForm::TDataRebuildForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("DataRebuildForm"));
    setWindowTitle(QStringLiteral("数据修复管理窗口"));
    Label_Warning = new QLabel(QStringLiteral(
        "如果数据库文件损坏，可在此按修复按钮修复数据，如果数据库能正常备份，就说明数据库文件是好的，就不要使用数据修复功能，"
        "以免修复过程发生错误后，影响系统使用！修复前请先将软件安装目录下的data文件夹复制到其他地方备份下,"
        "如果修复失败用备份的data文件做手工修复!!!"), this);
    Label_Warning->setObjectName(QStringLiteral("Label_Warning"));
    Label_Warning->setWordWrap(true);
    Label_Line = new QLabel(
        QStringLiteral("到软件所在的目录下的data目录,把data目录复制到其他地方作个备份,然后用系统管理菜单下的数据修复!"), this);
    Label_Line->setWordWrap(true);
    Label_Progress = new QLabel(QStringLiteral("修复进度:"), this);
    PBProgressBar = new QProgressBar(this);
    PBProgressBar->setObjectName(QStringLiteral("PBProgressBar"));
    Button_ok = new QPushButton(QStringLiteral("修复"), this);
    Button_ok->setObjectName(QStringLiteral("Button_ok"));
    Button_Close = new QPushButton(QStringLiteral("关闭"), this);
    Button_Close->setObjectName(QStringLiteral("Button_Close"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label_Warning);
    layout->addWidget(Label_Progress);
    layout->addWidget(PBProgressBar);
    layout->addWidget(Label_Line);
    layout->addLayout(ButtonRow({Button_ok, Button_Close}));
    setMinimumWidth(520);
    connect(Button_ok, &QPushButton::clicked, this, [this] { RunGuarded(this, [this] { Button_okClick(); }); });
    connect(Button_Close, &QPushButton::clicked, this, &TDataRebuildForm::Button_CloseClick);
}

void TDataRebuildForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

bool TDataRebuildForm::event(QEvent* event) {
    // Runs on each activation, so the value is set again when the user comes back from another
    // window.
    if (event->type() == QEvent::WindowActivate) FormActivate();
    return QDialog::event(event);
}

void TDataRebuildForm::FormShow() {
    Label_Warning->setVisible(true);
    Label_Progress->setVisible(false);
    PBProgressBar->setVisible(false);
}

void TDataRebuildForm::FormActivate() { RunContext.HelpContext = 30; }

void TDataRebuildForm::Button_okClick() {
    if (BackupBeforeRepair()) RepairTables();
}

void TDataRebuildForm::Button_CloseClick() { close(); }

bool TDataRebuildForm::BackupBeforeRepair() {
    db::Database& database = *DM->MainDatabase();
    database.Close();
    QXFun::ShowPrompt(QStringLiteral("修复前需要备份一下数据库文件,请选择保存备份文件的位置"));
    const QString folder = Picker()();
    // An empty name means the choice was cancelled, which also calls off the repair.
    if (folder.isEmpty()) return false;
    const QString target = RepairCopyName(folder, Now());
    if (!QXFun::IsDirectory(RunContext.DatabaseFolder)) return false;
    bool copied = false;
    try {
        QuiesceDatabase(database);
        database.Close();
        // The snapshot lives to the end of the try block and so spans the whole copy.
        const TFileSnapshot snapshot(database);
        copied = QXFun::CopyFolder(RunContext.DatabaseFolder, target);
    } catch (const Exception&) {
        copied = false;
    }
    if (!copied) {
        QXFun::ShowPrompt(QStringLiteral("数据库文件备份失败"));
        return false;
    }
    QXFun::ShowPrompt(QStringLiteral("数据库文件成功备份到：") + QDir::toNativeSeparators(target));
    return true;
}

void TDataRebuildForm::RepairTables() {
    Label_Progress->setVisible(true);
    PBProgressBar->setVisible(true);
    Label_Warning->setVisible(false);
    PBProgressBar->setValue(0);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QStringList lines;
    {
        // Restores the cursor before the messages below, and also when the repair throws.
        const auto cursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        // The :: picks the free function; without it the name means this method.
        lines = ::RepairTables(*DM->MainDatabase(), [this](int position, int count) {
            // Positions end at count - 1, so five tables give a maximum of 4 and the last one
            // fills the bar.
            PBProgressBar->setMaximum(qMax(0, count - 1));
            PBProgressBar->setValue(position);
            // Lets the bar repaint during the loop while clicks and keys wait, so a second press
            // of the button cannot start the repair inside itself.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    }
    if (lines.isEmpty()) {
        QXFun::ShowPrompt(QStringLiteral("数据库文件修复完成"));
        return;
    }
    TErrorMsgForm messages(this);
    messages.Memo1->setPlainText(lines.join(QLatin1Char('\n')));
    messages.raise();
    messages.exec();
}
