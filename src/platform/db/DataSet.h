#pragma once

#include "Database.h"
#include "RowStore.h"

#include <QDate>
#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct sqlite3_stmt;

namespace db {

enum class DataSetState { Inactive, Browse, Insert, Edit };
enum class FieldType { String, Integer, Float, Date, Blob };
enum class UpdateKind { Modify, Insert, Delete };
enum class UpdateAction { Fail, Abort, Skip, Retry, Applied };

class DataSet;
class DataSource;
class Field;

// Replaces how date fields read text (the core installs the program's own
// date format); nullptr restores the ISO reader.
void SetDateParser(std::function<bool(const QString&, QDate&)> parser);

// True when two values would be stored as the same bytes: both empty, or
// of one type with equal contents (a text kept as its bytes compares its
// bytes).
bool SameValue(const QVariant& a, const QVariant& b);
// The column of a column reference: "QX_DOC.DOC_ID" names "DOC_ID".
QString UnqualifiedName(const QString& column);
// A row write changes exactly one row: none means the row was changed or
// deleted meanwhile (its key or old values match no more), more than one a
// key that is not unique. Either is the engine's concurrent-change error.
void RequireOneRow(int changed);
// The value a parameter of a row write names: ":NAME" the field's value,
// ":OLD_NAME" its value before the edit (both lists by field index); null
// for a name that is no field.
QVariant RowParamValue(QStringView name, const QList<Field*>& fields, const QVariantList& values,
                       const QVariantList& oldValues);
// The modify statement without the assignments that would write a column's
// own old value back ("NAME = :NAME" with the value unchanged), so what
// nobody changed keeps its stored bytes.
QString ChangedColumnsOnly(const QString& sql, const QList<Field*>& fields, const QVariantList& values,
                           const QVariantList& oldValues);

// One column of a dataset: its description (name, type, size, label,
// width, format, visibility, tag) and access to its value in the current row
// (the edit buffer while a row is being added or edited).
class Field {
public:
    Field(DataSet* owner, int index, QString name, FieldType type, int size);

    const QString& FieldName() const { return m_name; }
    FieldType DataType() const { return m_type; }
    bool IsNumeric() const { return m_type == FieldType::Integer || m_type == FieldType::Float; }
    int Size() const { return m_size; }
    int Index() const { return m_index; }
    DataSet* Owner() const { return m_owner; }

    QString DisplayLabel() const { return m_label.isEmpty() ? m_name : m_label; }
    void SetDisplayLabel(const QString& label) { m_label = label; }
    int DisplayWidth() const { return m_displayWidth; }
    void SetDisplayWidth(int w) { m_displayWidth = w; }
    const QString& DisplayFormat() const { return m_displayFormat; }
    void SetDisplayFormat(const QString& f) { m_displayFormat = f; }
    bool Visible() const { return m_visible; }
    void SetVisible(bool v) { m_visible = v; }
    int Tag() const { return m_tag; }
    void SetTag(int t) { m_tag = t; }
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool r) { m_readOnly = r; }
    // The mask the data-aware edits show and check typed text against, in
    // the line edit's input-mask notation ("9999-99-99;_"); empty: none.
    const QString& EditMask() const { return m_editMask; }
    void SetEditMask(const QString& mask) { m_editMask = mask; }

    QVariant Value() const;
    // The value before the current edit began (the stored row's value).
    QVariant OldValue() const;
    // The edit gave the field a value other than the one it had.
    bool Changed() const { return !SameValue(Value(), OldValue()); }
    void SetValue(const QVariant& v);
    bool IsNull() const;
    void Clear() { SetValue(QVariant()); }

    QString AsString() const;
    void SetAsString(const QString& s);
    double AsFloat() const;
    void SetAsFloat(double v) { SetValue(v); }
    qint64 AsInteger() const;
    void SetAsInteger(qint64 v) { SetValue(v); }
    QDate AsDate() const;
    void SetAsDate(const QDate& d) { SetValue(d.isValid() ? QVariant(d.toString(QStringLiteral("yyyy-MM-dd"))) : QVariant()); }
    // The value as a bound control or grid cell shows it.
    QString DisplayText() const;
    // Text of a value of this field (for rows other than the current one).
    QString TextOf(const QVariant& v, bool display) const;
    // Converts a value to the field's storage form.
    QVariant Coerce(const QVariant& v) const;

private:
    // A number as this field keeps it (given, when it is that already);
    // infinities and NaN are refused like unreadable text.
    QVariant FloatValue(double d, const QVariant& given) const;

    DataSet* m_owner;
    int m_index;
    QString m_name;
    FieldType m_type;
    int m_size;
    bool m_money;  // a number column whose name ends in "_MONEY"
    QString m_label;
    int m_displayWidth;
    QString m_displayFormat;
    QString m_editMask;
    bool m_visible = true;
    int m_tag = 0;
    bool m_readOnly = false;
};

// Writes one row of a dataset with three statements whose parameters name
// the fields (":NAME" the row's value, ":OLD_NAME" its value before the edit).
class UpdateSql : public QObject {
    Q_OBJECT
public:
    explicit UpdateSql(QObject* parent = nullptr) : QObject(parent) {}
    QStringList ModifySQL, InsertSQL, DeleteSQL;
    QStringList& SQL(UpdateKind k) { return k == UpdateKind::Modify ? ModifySQL : k == UpdateKind::Insert ? InsertSQL : DeleteSQL; }
    // Runs the statement of a kind with the row's values; throws on failure
    // and when it changed no row or more than one (RequireOneRow). The
    // modify statement sets only the columns whose value is not the old one
    // ("NAME = :NAME" is left out when the two are the same), so what
    // nobody changed keeps its stored bytes.
    void Apply(Database& database, UpdateKind kind, const QList<Field*>& fields, const QVariantList& values,
               const QVariantList& oldValues);
};

// A dataset over one SQL statement with bound parameters. Rows come into
// the cache (never more than kMaxRows) as navigation or a view needs them;
// the current row is edited in a buffer that Post writes into the cache,
// and, with an update object and without cached updates, through to the
// table. With cached updates the changes of each row are kept until
// ApplyUpdates writes them or CancelUpdates drops them.
//
// The rows read are kept compact in a RowStore, as SQLite gave them; a row
// that was posted or added lives apart with its new values (the store
// keeps the values it was read with). The statement is not left open for
// the life of the window: after the first rows, the rest is read in short
// slices while the program is idle, so its read snapshot is released soon
// and the log can be checkpointed. Rows read ahead count as fetched only
// when navigation or a view asks for them, as if read then.
class DataSet : public QObject, public DatasetHandle {
    Q_OBJECT
public:
    static constexpr int kMaxRows = 261632;
    // An idle slice of reading ahead takes about this long; past the read
    // window after opening, whatever is left is read in one go.
    static constexpr int kReadSliceMs = 8;
    static constexpr int kReadWindowMs = 2000;
    using Event = std::function<void(DataSet&)>;
    using UpdateErrorEvent = std::function<void(DataSet&, const EDBEngineError&, UpdateKind, UpdateAction&)>;
    using Bookmark = quint64;

    explicit DataSet(QObject* parent = nullptr);
    ~DataSet() override;

    // ---- statement -------------------------------------------------------
    const QString& DatabaseName() const { return m_databaseName; }
    void SetDatabaseName(const QString& name) { m_databaseName = name; }
    QString SQLText() const { return m_sql.join(QLatin1Char('\n')); }
    void SetSQLText(const QString& sql);
    QStringList& SQL() { return m_sql; }
    // Values for ":NAME" parameters, or positional values for "?".
    void SetParam(const QString& name, const QVariant& value) { m_namedParams.insert(name, value); }
    void SetParams(const QVariantList& positional) { m_positionalParams = positional; }
    void ClearParams() { m_namedParams.clear(); m_positionalParams.clear(); }
    void CopyParamsFrom(const DataSet& other) {
        m_namedParams = other.m_namedParams;
        m_positionalParams = other.m_positionalParams;
    }
    // Reads through the database's own (writing) connection, so the rows of
    // an open transaction are seen; otherwise a pooled reading connection.
    void SetUseMainConnection(bool on) { m_useMain = on; }

    // ---- open / close ------------------------------------------------------
    void Open();
    void Close();
    bool Active() const { return m_state != DataSetState::Inactive; }
    void SetActive(bool on) { on ? Open() : Close(); }
    DataSetState State() const { return m_state; }
    bool Editing() const { return m_state == DataSetState::Insert || m_state == DataSetState::Edit; }
    // Closes and opens again, keeping the current row number when it exists.
    void Refresh();

    // ---- fields ---------------------------------------------------------
    int FieldCount() const { return static_cast<int>(m_fields.size()); }
    Field* Fields(int i) const { return m_fields.at(static_cast<size_t>(i)).get(); }
    QList<Field*> FieldList() const;
    Field* FindField(const QString& name) const;
    // The field a column reference names, qualified ("QX_DOC.DOC_ID") or not.
    Field* FindColumnField(const QString& column) const;
    // Throws EDatabaseError when the dataset has no such field.
    Field* FieldByName(const QString& name) const;

    // ---- navigation -----------------------------------------------------
    void First();
    void Last();
    void Next();
    void Prior();
    int MoveBy(int distance);
    bool Eof() const { return m_eof; }
    bool Bof() const { return m_bof; }
    bool IsEmpty() const;
    // 1-based; 0 when empty.
    int RecNo() const { return m_current + 1; }
    void SetRecNo(int recNo);
    // Fetches every row (up to kMaxRows) to count them.
    int RecordCount();
    int FetchedCount() const { return m_fetched; }
    bool AllFetched() const {
        return m_stmt == nullptr && !m_readError && m_fetched == static_cast<int>(m_rows.size());
    }
    // The statement is still being read and holds its read snapshot.
    bool ReadOpen() const { return m_stmt != nullptr; }
    // Reads up to n more rows; returns how many came.
    int FetchMore(int n);
    // Moves to the first row whose fields equal the values (texts compared
    // as the fields show them; caseInsensitive and partial for texts).
    bool Locate(const QStringList& fields, const QVariantList& values, bool caseInsensitive = false,
                bool partial = false);
    Bookmark GetBookmark() const;
    bool BookmarkValid(Bookmark b) const;
    void GotoBookmark(Bookmark b);

    // ---- editing --------------------------------------------------------
    void Append();
    void Insert();
    void Edit();
    void Post();
    void Cancel();
    void Delete();
    // Asks every bound control to write its pending value into the row.
    void UpdateRecord();

    // ---- cached updates --------------------------------------------------
    bool CachedUpdates() const { return m_cachedUpdates; }
    void SetCachedUpdates(bool on);
    bool UpdatesPending() const;
    void ApplyUpdates();
    void CommitUpdates();
    void CancelUpdates();
    UpdateSql* UpdateObject() const { return m_updateObject; }
    void SetUpdateObject(UpdateSql* u) { m_updateObject = u; }

    // ---- controls --------------------------------------------------------
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return m_disableCount > 0; }

    // ---- rows for views --------------------------------------------------
    // 0-based index of the current row; -1 when empty.
    int CurrentRow() const { return m_current; }
    QVariant ValueAt(int row, int field) const;
    // ValueAt's value read in place where the row is as it was read (not
    // changed here); false otherwise, and ValueAt gives it.
    bool StoredValueAt(int row, int field, RowStore::CellView& out) const;
    // The value of the current row as the field shows it now (buffer in
    // add and edit state).
    QVariant CurrentValue(int field) const;
    QVariant CurrentOldValue(int field) const;
    void SetCurrentValue(int field, const QVariant& v);

    // ---- events ------------------------------------------------------------
    Event BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    Event BeforeInsert, AfterInsert, BeforeEdit, AfterEdit;
    Event BeforePost, AfterPost, BeforeCancel, AfterCancel;
    Event BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
    Event OnNewRecord;
    UpdateErrorEvent OnUpdateError;

    void CloseForDisconnect() override { Close(); }

signals:
    void StateChanged();
    void ActiveChanged();
    // Everything may have changed: rows, their number, the current row.
    void DataSetChanged();
    // A field of the current row took a new value (nullptr: the whole row).
    void RecordChanged(db::Field* field);
    // The current row moved.
    void Scrolled();
    // A row added or deleted in the cache is announced before it changes
    // too, so that views still see the rows as they were; rows fetched at
    // the end come only with RowsInserted.
    void RowsAboutToBeInserted(int first, int count);
    void RowsInserted(int first, int count);
    void RowsAboutToBeRemoved(int first, int count);
    void RowsRemoved(int first, int count);
    void RowChanged(int row);
    void UpdateRecordRequested();

protected:
    // Hooks for subclasses that build their own statement or fields.
    virtual void InternalOpen();

private:
    enum class RowStatus { Unmodified, Modified, Inserted };
    struct Pending {
        RowStatus status;
        QVariantList original;  // the stored values (Modified)
    };

    Database& TheDatabase() const;
    void Prepare();
    void ReleaseStatement();
    bool FetchOne();
    // Reads the statement's next row behind the rows read so far, without
    // counting it as fetched; false at the end.
    bool ReadRow();
    // Keeps the statement's current row at the end of the rows read.
    void AppendStatementRow();
    // One idle slice of reading ahead.
    void ReadAhead();
    void ResetRows(int columns);
    // Values of a row read (fetched or read ahead).
    QVariant RowValue(int row, int field) const;
    QVariantList RowValues(int row) const;
    // A row that is not in the store (added, or a dropped delete brought
    // back) goes into the cache at a place among the fetched rows.
    void InsertLocalRow(int at, const QVariantList& values);
    void EraseRow(int row);
    [[noreturn]] void ThrowStatementError();
    void EnsureFetched(int row);
    void SetCurrent(int row, bool notify = true);
    void CheckActive() const;
    void CheckBrowse();
    void BeginRow(DataSetState state, int insertAt);
    void Notify(const std::function<void()>& emitter);
    void Fire(const Event& e) { if (e) e(*this); }
    void ApplyRow(UpdateKind kind, const QVariantList& values, const QVariantList& old);

    QString m_databaseName;
    QStringList m_sql;
    QHash<QString, QVariant> m_namedParams;
    QVariantList m_positionalParams;
    bool m_useMain = false;

    DataSetState m_state = DataSetState::Inactive;
    std::vector<std::unique_ptr<Field>> m_fields;
    // The fields by their exact names (the first of a name), made when a
    // look-up first needs it: a save looks up every column of every row.
    mutable QHash<QString, Field*> m_fieldsByName;
    // The cache in order: each row's bookmark. A row of the store has the
    // bookmark m_storeBase + its slot; a local row has kLocalRow set. The
    // first m_fetched rows are the fetched ones; the rest were read ahead.
    static constexpr Bookmark kLocalRow = Bookmark(1) << 63;
    std::vector<Bookmark> m_rows;
    int m_fetched = 0;
    RowStore m_store;
    // Current values of the rows that differ from the store, and of every
    // local row.
    QHash<Bookmark, QVariantList> m_changed;
    // Bookmarks of one opening never come back in a later one.
    Bookmark m_storeBase = 1;
    Bookmark m_nextLocal = 0;
    int m_current = -1;
    bool m_eof = true;
    bool m_bof = true;

    sqlite3_stmt* m_stmt = nullptr;
    sqlite3* m_reader = nullptr;
    QPointer<Database> m_database;
    QTimer m_readAhead;
    QElapsedTimer m_openedAt;
    // A failure while reading ahead; raised when navigation reaches it.
    std::optional<EDBEngineError> m_readError;

    // Edit buffer of the row being added or edited.
    QVariantList m_buffer;
    QVariantList m_bufferOld;
    int m_insertAt = -1;

    bool m_cachedUpdates = false;
    QHash<Bookmark, Pending> m_pending;
    std::vector<QVariantList> m_pendingDeletes;
    UpdateSql* m_updateObject = nullptr;

    int m_disableCount = 0;
    bool m_changedWhileDisabled = false;
};

// The width a declared column type gives in brackets ("VARCHAR(20)": 20);
// 0 where it gives none.
int SizeFromDecl(const char* decl);

}  // namespace db
