#include "SelectClientExcelIntoFormUnit.h"

#include "ClientFieldsUnit.h"
#include "ClientQueryUnit.h"
#include "ClientServices.h"

#include "core/QXFun.h"
#include "core/QXQueryUnit.h"
#include "framework/folders/DesktopServicesUnit.h"
#include "framework/search/ErrorMsgUnit.h"
#include "framework/forms/QXBaseFormUnit.h"

#include "platform/db/Database.h"
#include "platform/db/EngineError.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>

#include <sqlite3.h>

namespace {

// The sheet as the grid shows it: captions as headers, texts as cells.
class SheetModel : public QAbstractTableModel {
public:
    SheetModel(const sheet::SheetTable& sheet, QObject* parent) : QAbstractTableModel(parent), m_sheet(sheet) {}
    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : m_sheet.RowCount();
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : m_sheet.ColumnCount();
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid()) return QVariant();
        return m_sheet.Text(index.row(), index.column());
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (role != Qt::DisplayRole) return QVariant();
        return orientation == Qt::Horizontal ? QVariant(m_sheet.Captions().value(section)) : QVariant(section + 1);
    }

private:
    const sheet::SheetTable& m_sheet;
};

// While rows are saved, what the query would show in a box becomes the
// row's reason in the log: a thousand failing rows must not mean a
// thousand boxes. Questions are answered No.
class ReasonCollector : public QXFun::MessagePresenter {
public:
    bool Show(QXFun::MessageKind, QWidget*, const QString&, const QString& text) override {
        m_texts << text;
        return false;
    }
    QString Take() {
        const QString reason = m_texts.join(QStringLiteral("; "));
        m_texts.clear();
        return reason;
    }

private:
    QStringList m_texts;
};

class ScopedCollector {
public:
    ScopedCollector() {
        auto collector = std::make_unique<ReasonCollector>();
        m_collector = collector.get();
        m_previous = QXFun::SetMessagePresenter(std::move(collector));
    }
    ~ScopedCollector() { QXFun::SetMessagePresenter(std::move(m_previous)); }
    ReasonCollector& Collector() { return *m_collector; }

private:
    ReasonCollector* m_collector = nullptr;
    std::unique_ptr<QXFun::MessagePresenter> m_previous;
};

// A row's own failure: its values (conversion, width, a check, a
// constraint). Anything else is the engine's and ends the file.
bool RowsOwnEngineFailure(const db::EDBEngineError& e) {
    for (const db::ErrorEntry& entry : e.Entries()) {
        const int primary = entry.nativeCode & 0xFF;
        if (entry.code == db::EngineCodes::kKeyViolation || entry.code == db::EngineCodes::kForeignKey ||
            entry.code == db::EngineCodes::kValueTooLarge || primary == SQLITE_CONSTRAINT || primary == SQLITE_MISMATCH ||
            primary == SQLITE_TOOBIG)
            return true;
    }
    return false;
}

struct RowFailure {
    QString column;
    QString reason;
};

}  // namespace

// ---- the import ----------------------------------------------------------------

TSheetImportResult ImportSheetRows(const sheet::SheetTable& sheet, const QList<TImportPair>& mapping, TQXQuery& target,
                                   const QString& regionId, const std::function<void(int)>& progress) {
    db::Database* database = &db::Database::Require(target.DatabaseName());
    // Per sheet column, the client column of the first pair whose caption
    // matches it, both trimmed; the value is then read from this column.
    QStringList targetOf(sheet.ColumnCount());
    for (int c = 0; c < sheet.ColumnCount(); ++c) {
        const QString caption = sheet.Captions()[c].trimmed();
        for (const TImportPair& pair : mapping)
            if (pair.ExcelField.trimmed() == caption) {
                targetOf[c] = pair.TableField;
                break;
            }
    }
    TSheetImportResult result;
    // The record identifier is the generated one followed by this counter,
    // 0 to 999 and round again; the generated stamps never repeat.
    int identifier = 0;
    ScopedCollector messages;
    int blank = 0;
    int batch = 0;
    // The target's fields of the mapped columns, found again whenever the
    // target is opened anew (its fields are made by the opening).
    std::vector<db::Field*> fieldOf(size_t(sheet.ColumnCount()), nullptr);
    db::Field* recordField = nullptr;
    db::Field* regionField = nullptr;
    auto findFields = [&] {
        recordField = target.FieldByName(QStringLiteral("CLIENT_RECORD_ID"));
        regionField = target.FieldByName(QStringLiteral("CLIENT_REGION_ID"));
        for (int c = 0; c < sheet.ColumnCount(); ++c)
            fieldOf[size_t(c)] = targetOf[c].isEmpty() ? nullptr : target.FieldByName(targetOf[c]);
    };
    db::Transaction file(*database);
    try {
        for (int r = 0; r < sheet.RowCount(); ++r) {
            if (progress) progress(r);
            const QStringList& cells = sheet.Row(r);
            if (std::none_of(cells.begin(), cells.end(), [](const QString& t) { return !QStringView(t).trimmed().isEmpty(); })) {
                if (++blank >= 100) break;
                continue;
            }
            if (++batch > 50) {
                target.CloseQuery();
                recordField = nullptr;
                batch = 0;
            }
            if (!target.Active()) {
                target.OpenQuery();
                recordField = nullptr;
            }
            if (!recordField) findFields();
            RowFailure failure;
            try {
                db::Transaction row(*database);
                target.AppendRecord();
                recordField->SetAsString(recordField->AsString() + QString::number(identifier));
                regionField->SetAsString(regionId);
                for (int c = 0; c < sheet.ColumnCount(); ++c) {
                    db::Field* field = fieldOf[size_t(c)];
                    if (!field) continue;
                    failure.column = sheet.Captions()[c];
                    field->SetAsString(c < cells.size() ? cells[c] : QString());
                }
                failure.column.clear();
                if (++identifier > 999) identifier = 0;
                target.SaveRecord();
                if (!target.Done) Abort();
                row.commit();
                ++result.Imported;
                continue;
            } catch (const db::EDBEngineError& e) {
                if (!RowsOwnEngineFailure(e)) throw;
                failure.reason = e.Message();
            } catch (const EAbort&) {
                failure.reason = messages.Collector().Take();
            } catch (const EConvertError& e) {
                failure.reason = e.Message();
            } catch (const ERangeError& e) {
                failure.reason = e.Message();
            }
            if (target.Editing()) target.CancelRecord();
            const QString collected = messages.Collector().Take();
            if (failure.reason.isEmpty()) failure.reason = collected;
            // Some engine failures (a full disk, an I/O error) end the whole
            // transaction; the rows after would each be kept on their own.
            if (sqlite3_get_autocommit(database->Handle()) != 0)
                throw EDatabaseError(QStringLiteral("数据库事务被中止: %1").arg(failure.reason));
            ++result.Failed;
            // A sheet of one column has no second: its first names the row.
            const QString name = sheet.ColumnCount() > 1 ? sheet.Text(r, 1) : sheet.Text(r, 0);
            result.Log << QStringLiteral("客户资料:") + name
                       << QStringLiteral("该客户资料导入过程发生错误，没能导入到客户资料库中")
                       << (failure.column.isEmpty() ? QStringLiteral("第%1行: %2").arg(r + 2).arg(failure.reason)
                                                    : QStringLiteral("第%1行 %2: %3").arg(r + 2).arg(failure.column, failure.reason))
                       << QString(50, QLatin1Char('-'));
        }
        if (target.Editing()) target.CancelRecord();
        file.commit();
    } catch (...) {  // by hand: CancelRecord emits, and a slot that throws must not run while unwinding
        if (target.Editing()) target.CancelRecord();
        // The file's transaction rolls back as it goes; rows appended to the
        // target's cache since its last reopen went with it.
        if (target.Active()) target.CloseQuery();
        throw;
    }
    return result;
}

// ---- the target of an opener without a client list ------------------------------

std::unique_ptr<TImportTarget> MakeImportTarget(QWidget* owner, const QString& databaseName) {
    auto target = std::make_unique<TImportTarget>(owner);
    TQXQuery& q = target->query;
    SetupQueryFromRunContext(&q, true);
    q.SetDatabaseName(databaseName);
    SetClientStatements(&q, &target->update);
    // Only rows appended here are wanted, not the region's stored clients.
    q.SetSQLText(QStringLiteral("SELECT * FROM QX_CLIENT_TABLE WHERE CLIENT_RECORD_ID IS NULL"));
    TCheckDataArray checks(1);
    checks[0].Fields[0] = {QStringLiteral("CLIENT_RECORD_ID"), QStringLiteral("CLIENT_RECORD_ID"), QString(), QString(),
                           QStringLiteral("C")};
    checks[0].Message = QStringLiteral("纪录编号重复");
    // Run for the identifier, which is generated anew when it is taken.
    checks[0].TriggerField = QStringLiteral("CLIENT_RECORD_ID");
    checks[0].SelectText = QStringLiteral("SELECT CLIENT_RECORD_ID FROM QX_CLIENT_TABLE WHERE ");
    checks[0].FailWhenFound = true;
    q.SetCheckData(checks);
    return target;
}

// ---- the window ------------------------------------------------------------------

TSelectClientExcelIntoForm::TSelectClientExcelIntoForm(QWidget* parent, TQXQuery& target, const QString& regionId)
    : TClientDialog(parent, QStringLiteral("SelectClientExcelIntoForm"), QStringLiteral("客户资料从Excel文件导入窗口"), 640,
                    460, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_target(target),
      m_regionId(regionId) {
    auto* label = new QLabel(QStringLiteral("选择记录客户资料的Excel文件(为防止导入错误或重复的客户资料，建议先将客户资料导入到"
                                            "一个没客户资料的客户区域里，然后再移动到选择的客户区域)"),
                             this);
    label->setWordWrap(true);
    label->setGeometry(12, 8, 616, 32);
    QXComboEdit1 = new QLineEdit(this);
    QXComboEdit1->setObjectName(QStringLiteral("QXComboEdit1"));
    QXComboEdit1->setReadOnly(true);
    QXComboEdit1->setGeometry(12, 44, 592, 22);
    QXComboEdit1Button = new QToolButton(this);
    QXComboEdit1Button->setObjectName(QStringLiteral("QXComboEdit1Button"));
    QXComboEdit1Button->setText(QStringLiteral("..."));
    QXComboEdit1Button->setGeometry(606, 44, 22, 22);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setGeometry(12, 72, 616, 304);
    DBGrid1->hide();
    QXDBGrid1 = new QTableView(this);
    QXDBGrid1->setObjectName(QStringLiteral("QXDBGrid1"));
    QXDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QXDBGrid1->setGeometry(12, 72, 616, 304);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(12, 384, 616, 18);
    ProgressBar1->setValue(0);
    Button_ok = AddButton(QStringLiteral("Button_ok"), QStringLiteral("开始导入"), QRect(196, 416, 90, 28));
    Button_Close = AddButton(QStringLiteral("Button_Close"), QStringLiteral("关闭"), QRect(354, 416, 90, 28));
    SetEscButton(Button_Close);
    ConnectHandlers<TSelectClientExcelIntoForm, QPushButton>(
        this, &QPushButton::clicked,
        {{Button_ok, &TSelectClientExcelIntoForm::Button_okClick}, {Button_Close, &TSelectClientExcelIntoForm::Button_CloseClick}});
    connect(QXComboEdit1Button, &QToolButton::clicked, this,
            [this] { RunGuarded(this, [this] { QXComboEdit1ButtonClick(); }); });
}

TSelectClientExcelIntoForm::~TSelectClientExcelIntoForm() { CloseSheet(); }

void TSelectClientExcelIntoForm::FormShow() {
    // The placeholder: the empty grid of a query that matches no row.
    db::DataSet placeholder;
    placeholder.SetDatabaseName(m_target.DatabaseName());
    placeholder.SetSQLText(QStringLiteral("SELECT * FROM QX_INTO_ARCHIVE_SHOW_TABLE WHERE TEXT_FIELD1 = 'TEXT_FIELD1'"));
    placeholder.Open();
    // Headed by the captions the user gave the client columns; a column
    // the field table does not configure is not one to import into.
    db::DataSet fields;
    fields.SetDatabaseName(m_target.DatabaseName());
    fields.SetSQLText(QStringLiteral("SELECT * FROM SYS_CLIENT_FIELD_TABLE ORDER BY FIELD_ORDER"));
    fields.Open();
    QHash<QString, QString> captionOf;
    for (const ClientFields::TFieldRow& row : ClientFields::ReadFieldRows(&fields))
        if (!captionOf.contains(row.FieldName.toUpper())) captionOf.insert(row.FieldName.toUpper(), row.DisplayName);
    auto* model = new QStandardItemModel(0, 0, QXDBGrid1);
    QStringList headers;
    QList<bool> configured;
    for (db::Field* f : placeholder.FieldList()) {
        const auto caption = captionOf.constFind(f->FieldName().toUpper());
        configured << (caption != captionOf.cend());
        headers << (caption != captionOf.cend() ? *caption : QString());
    }
    model->setHorizontalHeaderLabels(headers);
    QAbstractItemModel* old = QXDBGrid1->model();
    QXDBGrid1->setModel(model);
    if (old && old->parent() == QXDBGrid1) delete old;
    for (int c = 0; c < configured.size(); ++c) QXDBGrid1->setColumnHidden(c, !configured[c]);
}

void TSelectClientExcelIntoForm::CloseSheet() {
    QAbstractItemModel* old = DBGrid1->model();
    DBGrid1->setModel(nullptr);
    delete old;
    m_sheet.reset();
}

void TSelectClientExcelIntoForm::ShowSheet() {
    DBGrid1->setModel(new SheetModel(*m_sheet, DBGrid1));
    const int width = DBGrid1->fontMetrics().averageCharWidth() * 15;
    for (int c = 0; c < m_sheet->ColumnCount(); ++c) DBGrid1->setColumnWidth(c, width);
    QXDBGrid1->hide();
    DBGrid1->show();
    DBGrid1->raise();
}

void TSelectClientExcelIntoForm::QXComboEdit1ButtonClick() {
    TFileChoice choice;
    choice.Owner = this;
    choice.Caption = QStringLiteral("选择记录客户资料的Excel文件");
    choice.Filter = QStringLiteral("Excel (*.doc *.xls *.docx *.xlsx)");
    const QString path = ChooseFile(choice);
    if (path.isEmpty()) return;
    CloseSheet();
    QXComboEdit1->setText(path);
    try {
        m_sheet = std::make_unique<sheet::SheetTable>(sheet::ReadFirstSheet(path));
    } catch (const sheet::ESheetRefused& e) {
        DBGrid1->hide();
        QXDBGrid1->show();
        QXDBGrid1->raise();
        QXFun::ShowPrompt(sheet::OpenErrorPrompt(path, e.Message()));
        return;
    }
    ShowSheet();
    ProgressBar1->setMaximum(std::max(1, m_sheet->RowCount()));
    m_rowCounter = 0;
}

void TSelectClientExcelIntoForm::Button_okClick() {
    if (QXComboEdit1->text().trimmed().isEmpty()) {
        QXFun::ShowPrompt(QStringLiteral("必须选择要导入客户资料的Excel文件"));
        QXComboEdit1->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (!m_sheet) {
        QXFun::ShowPrompt(QStringLiteral("没有打开Excel文件"));
        return;
    }
    if (m_sheet->RowCount() == 0) {
        QXFun::ShowPrompt(QStringLiteral("Excel文件里没有客户资料"));
        return;
    }
    {
        TSelectClientExcelFieldForm mapping(this, m_target.DatabaseName(), *m_sheet);
        if (mapping.exec() != QDialog::Accepted) {
            done(QDialog::Accepted);
            return;
        }
    }
    if (!QXFun::AskYesNo(QStringLiteral("是否开始导入"))) return;
    ProgressBar1->setMaximum(std::max(1, m_sheet->RowCount()));
    m_rowCounter = 0;
    TSheetImportResult result;
    try {
        result = ImportSheetRows(*m_sheet, ReadImportMapping(m_target.DatabaseName()), m_target, m_regionId,
                                 [this](int row) {
                                     m_rowCounter = row + 1;
                                     ProgressBar1->setValue(row);
                                 });
    } catch (const Exception& e) {
        ProgressBar1->setValue(0);
        QXFun::ShowError(QStringLiteral("客户资料导入过程发生错误，没有导入任何客户资料") + QStringLiteral("\r\n") + e.Message());
        return;
    }
    ProgressBar1->setValue(0);
    if (!result.Log.isEmpty()) {
        TErrorMsgForm log(this);
        for (const QString& line : result.Log) log.Memo1->appendPlainText(line);
        log.exec();
    }
    QXFun::ShowPrompt(QStringLiteral("客户资料导入完成"));
    done(QDialog::Accepted);
}

void TSelectClientExcelIntoForm::Button_CloseClick() { done(QDialog::Rejected); }

// ---- reached from the other windows ------------------------------------------------

bool ImportClientsFromExcel(QWidget* owner, const QString& databaseName, const QString& regionId) {
    std::unique_ptr<TImportTarget> target = MakeImportTarget(owner, databaseName);
    TSelectClientExcelIntoForm form(owner, target->query, regionId);
    return form.exec() == QDialog::Accepted;
}
