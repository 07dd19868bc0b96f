#pragma once

#include "GeneratedValues.h"
#include "QXQueryDisplay.h"  // TQXGridLink
#include "QXFunRecords.h"
#include "QueryConditions.h"  // IsSqlName, for the users of the query
#include "QueryStatements.h"  // StatementWithoutOrderBy, likewise
#include "RunContext.h"

#include "platform/db/DataSet.h"
#include "platform/db/Statement.h"

#include <QColor>
#include <QPointer>
#include <QStringList>

#include <optional>

class TQXDataSource;

// The query component of every data window: links to a master and a detail
// query, record-status rules, field descriptions applied to the dataset and
// its grid, values generated on add and edit, checks, saving and deleting
// through generated SQL, verification.
class TQXQuery : public db::DataSet {
    Q_OBJECT
public:
    explicit TQXQuery(QWidget* owner = nullptr, QObject* parent = nullptr);
    ~TQXQuery() override;

    // ---- published properties --------------------------------------------
    const QString& TableName() const { return m_tableName; }
    // Replaces the statement with "SELECT  *  FROM  " and the table.
    void SetTableName(const QString& name);
    QString TableType;
    bool ActiveQuery() const { return Active(); }
    QString ActiveControl;
    TSqlType SqlType = urStandard;
    QColor ColorOnFocus;
    bool ActiveStatus = false;
    void SetStatusEditValue(const QString& s) { m_editList.append(s); }
    void SetStatusEditEndValue(const QString& s) { m_endList.append(s); }
    const QStringList& StatusEditList() const { return m_editList; }
    const QStringList& StatusEditEndList() const { return m_endList; }
    QPointer<TQXQuery> QyMaster;
    QPointer<TQXQuery> QyDetail;
    QString KeyValue;
    QString DetailTable;
    TQXGridLink* DBGride = nullptr;
    TQXGridLink* DBNGride = nullptr;
    QString DetailDError;
    QPointer<TQXDataSource> QXDS;
    QString StatusMsg;
    bool UpDateTable = false;
    bool NotEdit = false;

    // ---- public members ----------------------------------------------------
    bool InternalChange = false;
    bool SkipDeleteQuestion = false;
    bool LocalOnly = false;
    bool SqlSave = false;
    bool Done = false;
    QString CountField;
    QString YearMonth;
    QString UserName;
    QString Today;
    QString DayKey;

    QWidget* Owner() const { return m_owner; }
    void SetOwner(QWidget* w) { m_owner = w; }

    // ---- descriptions (shared with the window) -------------------------
    void SetFieldsData(const TFieldsDataArray& a) { m_fieldsData = a; }
    void SetCheckData(const TCheckDataArray& a) { m_checkData = a; }
    void SetInsertData(const TInsertDataArray& a) { m_insertData = a; }
    void SetEditData(const TEditDataArray& a) { m_editData = a; }
    const TFieldsDataArray& FieldsData() const { return m_fieldsData; }
    const TCheckDataArray& CheckData() const { return m_checkData; }
    const TInsertDataArray& InsertData() const { return m_insertData; }
    const TEditDataArray& EditData() const { return m_editData; }

    // Fills the date and user texts from the run context and the clock.
    void RefreshRunValues();
    void RefreshRunValues(const QDateTime& now);

    // ---- opening, adding, editing --------------------------------------
    void OpenQuery();
    void CloseQuery();
    void AppendRecord();
    void EditRecord();
    void RefreshFooterSums();
    bool Opening() const { return m_opening; }

    // ---- generated values -----------------------------------------------
    bool GenerateInsertValues();
    bool GenerateInsertValue(const QString& fieldName);
    bool GenerateAutoValue(TInsertData& rule, bool regenerate);

    // ---- saving ---------------------------------------------------------
    void SaveRecord();
    // Runs inside a save's write transaction, before its commit, while the
    // row is still in its add or edit state (its fields hold the values
    // being saved): what it writes commits with the row or not at all, and
    // its refusal (a prompt and the silent abort) or failure rolls the row
    // back too, the row staying in its editing state. A save kept in the
    // dataset only (LocalOnly) does not run it.
    Event BeforeSaveCommit;
    bool CheckValues();
    // The condition of one check; `changed` tells whether a compared value
    // differs from its value when the edit began.
    TSqlCondition BuildCheckWhere(const TCheckData& check, bool isNew, bool& changed) const;
    TSqlCondition BuildKeyWhere(bool isNew);
    bool SaveBySql(const TSqlCondition& key, bool changed);
    void FocusFieldControl(const QString& fieldName);

    // ---- deleting, cancelling, verifying ----------------------------------
    void DeleteRecord();
    bool DeleteDetail(const QVariant& keyValue);
    bool DeleteBySql(const TSqlCondition& key);
    void CancelRecord();
    void VerifyRecord(const QString& status);
    // The print command of the window's records: refused without the print
    // right, whatever path (button, F11, menu) reached it; runs `report`
    // otherwise.
    void PrintRecords(const std::function<void()>& report);
    // The status test: true when the lists refuse the status.
    static bool StatusRefused(const QString& status, const QStringList& editList, const QStringList& endList);

    // The inner query's update object (a copy of the window's statements).
    db::UpdateSql* InnerUpdateObject() const { return m_innerUpdate; }
    const QVariantList& Snapshot() const { return m_snapshot; }

private:
    void TakeOverEvents();
    void TakeSnapshot();
    void CheckRight(bool granted) const;
    TRunValues RunValues() const { return {Today, UserName, YearMonth, DayKey}; }
    void MasterRulesForAdd();
    void StatusRulesForEdit();
    void StatusRulesForDelete();
    void LocallyOnly(const std::function<void()>& change);
    // CancelRecord's work; the footer recount only where it is asked.
    void FinishCancel(bool recountFooter);
    void PostLocally();
    // The table a save or delete writes: TableName, or else the one the
    // window's modify statement names.
    QString WriteTable() const;
    // Opens `stored` on the row `select` finds (on the writing connection,
    // inside the caller's transaction); false when none is stored. With
    // `compare`, a stored row that differs from the snapshot was changed by
    // another seat: the engine's concurrent-change error.
    bool ReadStoredRow(db::DataSet& stored, const TSqlCondition& select, bool compare);
    // The read of the stored row a delete removes: by the key condition in
    // the table written, or else by the window's own delete statement.
    // Empty when neither can say which row it is.
    TSqlCondition StoredRowOfDelete(const TSqlCondition& key) const;
    // Whether the key condition finds a stored row, through a statement
    // kept prepared: a save runs the same texts row after row.
    bool StoredRowExists(db::Database& database, const QString& table, const TSqlCondition& key);
    // The table's columns as a read that finds no row describes them,
    // which is what a new row is written with; kept open between saves.
    const db::DataSet& TableShape(const QString& table);
    // Writes a changed row through the dataset's own post or apply, in one
    // transaction with the comparison a save through SQL makes; false when
    // the row was deleted meanwhile (the prompt shown).
    bool WriteAgainstStoredRow(const TSqlCondition& key, bool isNew, const std::function<void()>& write);
    // Runs `body` in one write transaction; true when it committed. A step
    // refused inside (RefuseWrite) ends it rolled back, and only then is its
    // prompt shown, so other seats' saves never wait on an open message box.
    bool RunWrite(db::Database& database, const std::function<void()>& body);
    // Shows a refusal and ends with a silent abort; inside RunWrite the
    // prompt waits until the transaction has ended.
    [[noreturn]] void RefuseWrite(const QString& prompt);

    QWidget* m_owner;
    QString m_tableName;
    QStringList m_editList;
    QStringList m_endList;
    TFieldsDataArray m_fieldsData;
    TCheckDataArray m_checkData;
    TInsertDataArray m_insertData;
    TEditDataArray m_editData;

    bool m_eventsTaken = false;
    bool m_opening = false;
    bool m_savedBySql = false;
    bool m_skipWindowBeforePost = false;
    bool m_inWrite = false;
    QString m_acceptedQuestion;
    // The clock's reading for the row being added, while its values are
    // generated: one reading a row, as an import adds thousands.
    QDateTime m_addingAt;
    qint64 m_addingAtMs = 0;  // its instant, since the epoch
    QVariantList m_snapshot;
    db::UpdateSql* m_innerUpdate;
    db::StatementCache m_statements;
    std::unique_ptr<db::DataSet> m_tableShape;
    QString m_shapeTable;

    Event m_windowBeforeInsert, m_windowBeforeEdit, m_windowAfterOpen, m_windowAfterScroll, m_windowBeforePost;
    UpdateErrorEvent m_windowUpdateError;
};
