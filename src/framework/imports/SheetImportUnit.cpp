#include "SheetImportUnit.h"

#include "core/QXFun.h"
#include "core/QXQueryUnit.h"

#include "platform/Exceptions.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/EngineError.h"
#include "platform/db/Statement.h"
#include "platform/sheet/SheetReader.h"

#include <sqlite3.h>

#include <algorithm>
#include <memory>
#include <vector>

bool TSheetImportProfile::Writes(const QString& column) const {
    if (!Importable.isEmpty()) return Importable.contains(column, Qt::CaseInsensitive);
    for (const QString& never : {RecordColumn, OwnerColumn, QStringLiteral("CREATE_NAME"), QStringLiteral("CREATE_DATE"),
                                 QStringLiteral("EDIT_NAME"), QStringLiteral("EDIT_DATE")})
        if (column.compare(never, Qt::CaseInsensitive) == 0) return false;
    return !column.isEmpty();
}

namespace {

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

bool Blank(const QStringList& cells) {
    return std::none_of(cells.begin(), cells.end(), [](const QString& t) { return !QStringView(t).trimmed().isEmpty(); });
}

// The lines that name a failed row before its reason.
QStringList RowHead(const TSheetImportProfile& profile, const sheet::SheetTable& sheet, int r) {
    const QString head = profile.Records() + QStringLiteral(":");
    // A sheet of one column has no second: its first names the row.
    if (!profile.NamedByLeadingCells || sheet.ColumnCount() < 2)
        return {head + (sheet.ColumnCount() > 1 ? sheet.Text(r, 1) : sheet.Text(r, 0))};
    QStringList lines{head + sheet.Text(r, 0), sheet.Text(r, 1)};
    if (sheet.ColumnCount() > 3) lines << sheet.Text(r, 2);
    return lines;
}

}  // namespace

namespace SheetImport {

QList<TImportPair> ReadMapping(const QString& databaseName, const TSheetImportProfile& profile) {
    db::DataSet mapping;
    mapping.SetDatabaseName(databaseName);
    mapping.SetSQLText(QStringLiteral("SELECT * FROM %1 ORDER BY FIELD_ORDER").arg(profile.MappingTable));
    mapping.Open();
    QList<TImportPair> pairs;
    for (mapping.First(); !mapping.Eof(); mapping.Next())
        pairs.append({mapping.FieldByName(QStringLiteral("TABLE_FIELD_NAME"))->AsString(),
                      mapping.FieldByName(QStringLiteral("EXCEL_FIELD_NAME"))->AsString()});
    return pairs;
}

void StoreMapping(const QString& databaseName, const TSheetImportProfile& profile, const QList<TImportPair>& pairs) {
    db::Database* database = &db::Database::Require(databaseName);
    db::Transaction t(*database);
    db::Statement statement;
    try {
        statement.Exec(*database, QStringLiteral("DELETE FROM %1  ").arg(profile.MappingTable), {});
    } catch (const db::EDBEngineError&) {
        throw EDatabaseError(QStringLiteral("旧的要导入的字段设置删除过程发生错误"));
    }
    for (int i = 0; i < pairs.size(); ++i)
        statement.Exec(*database,
                       QStringLiteral("INSERT INTO %1 (TABLE_FIELD_NAME, EXCEL_FIELD_NAME, FIELD_ORDER) VALUES (?, ?, ?)")
                           .arg(profile.MappingTable),
                       {pairs[i].TableField, pairs[i].ExcelField, i});
    statement.Finalize();
    t.commit();
}

TSheetImportResult ImportRows(const TSheetImportProfile& profile, const sheet::SheetTable& sheet,
                              const QList<TImportPair>& mapping, TQXQuery& target, const QString& ownerId,
                              const std::function<void(int)>& progress) {
    db::Database* database = &db::Database::Require(target.DatabaseName());
    // Per sheet column, the record columns of the pairs whose caption
    // matches it, both trimmed; the values are read from this column. A
    // pair naming a column the profile does not write is passed over.
    std::vector<QStringList> targetsOf(size_t(sheet.ColumnCount()));
    for (int c = 0; c < sheet.ColumnCount(); ++c) {
        const QString caption = sheet.Captions()[c].trimmed();
        for (const TImportPair& pair : mapping)
            if (profile.Writes(pair.TableField) && pair.ExcelField.trimmed() == caption &&
                !targetsOf[size_t(c)].contains(pair.TableField))
                targetsOf[size_t(c)] << pair.TableField;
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
    std::vector<std::vector<db::Field*>> fieldsOf(size_t(sheet.ColumnCount()));
    db::Field* recordField = nullptr;
    db::Field* ownerField = nullptr;
    auto findFields = [&] {
        recordField = target.FieldByName(profile.RecordColumn);
        ownerField = target.FieldByName(profile.OwnerColumn);
        for (int c = 0; c < sheet.ColumnCount(); ++c) {
            fieldsOf[size_t(c)].clear();
            for (const QString& column : targetsOf[size_t(c)]) fieldsOf[size_t(c)].push_back(target.FieldByName(column));
        }
    };
    db::Transaction file(*database);
    try {
        for (int r = 0; r < sheet.RowCount(); ++r) {
            if (progress) progress(r);
            const QStringList& cells = sheet.Row(r);
            if (Blank(cells)) {
                if (++blank < 100) continue;
                // The stop is kept; what it leaves unread is told.
                for (int rest = r + 1; rest < sheet.RowCount(); ++rest)
                    if (!Blank(sheet.Row(rest))) {
                        result.Log << QStringLiteral("Excel文件第%1行是第100个空行，从第%2行起的%3没有读入")
                                          .arg(r + 2)
                                          .arg(r + 3)
                                          .arg(profile.Records())
                                   << QString(50, QLatin1Char('-'));
                        break;
                    }
                break;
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
                ownerField->SetAsString(ownerId);
                for (int c = 0; c < sheet.ColumnCount(); ++c) {
                    for (db::Field* field : fieldsOf[size_t(c)]) {
                        failure.column = sheet.Captions()[c];
                        field->SetAsString(c < cells.size() ? cells[c] : QString());
                    }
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
            result.Log << RowHead(profile, sheet, r)
                       << QStringLiteral("该%1导入过程发生错误，没能导入到%1库中").arg(profile.Records())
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

}  // namespace SheetImport
