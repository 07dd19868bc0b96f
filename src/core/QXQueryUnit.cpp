/*
 * Carries a window's row through opening, adding, editing, saving, deleting and verifying, with
 * rights, status rules and value checks ahead of the write. OpenQuery wraps the window's event
 * handlers, and AppendRecord or EditRecord puts the row into editing. SaveRecord then checks it,
 * builds its key and picks a write path, most of which run inside RunWrite's transaction. The
 * snapshot taken at the start of an edit or delete supplies the old key and shows whether another
 * user changed the row. InternalChange and LocalOnly modify a single operation and are reset when
 * it finishes or is cancelled.
 */
#include "QXQueryUnit.h"

#include "GeneratedValues.h"
#include "QXDataSourceUnit.h"
#include "QXQueryDisplay.h"
#include "QXFun.h"
#include "QueryConditions.h"
#include "QueryStatements.h"
#include "StatusRules.h"

#include "platform/FailureReason.h"
#include "platform/Tag.h"

#include <QApplication>
#include <QLineEdit>
#include <QScopeGuard>
#include <QScopedValueRollback>

namespace {

const char* kOpenError = "数据库操作过程发生错误";
const char* kDeletedMeanwhile = "该记录已被其它用户删除或在其它窗口被删除";

// A refusal met inside a write transaction, carried out of it so that its
// prompt is shown once the transaction has ended.
struct DeferredPrompt {
    QString prompt;
};

}  // namespace

TQXQuery::TQXQuery(QWidget* owner, QObject* parent)
    : db::DataSet(parent ? parent : owner), m_owner(owner), m_innerUpdate(new db::UpdateSql(this)) {
    SetDatabaseName(QStringLiteral("QXDazezeDuvadovDataBase"));
    // Cached updates are the default here; SaveRecord and DeleteRecord take a different path when
    // a window switches them off.
    SetCachedUpdates(true);
    SqlType = RunContext.SqlDialect;
    ColorOnFocus = QXFun::ColorFromRef(RunContext.FocusColor);
    RefreshRunValues();
}

TQXQuery::~TQXQuery() = default;

void TQXQuery::SetTableName(const QString& name) {
    m_tableName = name;
    // An empty name leaves the current statement as it is.
    if (!name.isEmpty()) SetSQLText(QStringLiteral("SELECT  *  FROM  ") + name);
}

void TQXQuery::RefreshRunValues() { RefreshRunValues(Now()); }

void TQXQuery::RefreshRunValues(const QDateTime& now) {
    UserName = RunContext.UserName;
    const QDate today = now.date();
    // A Today set in the run context wins over the clock. YearMonth follows Today, so "2024-03-15"
    // gives "202403", but DayKey is taken from the clock and can name another day.
    Today = RunContext.Today.isEmpty() ? DayText(today, QStringLiteral("yyyy-MM-dd")) : RunContext.Today;
    YearMonth = QString(Today).remove(QLatin1Char('-')).left(6);
    DayKey = DayText(today, QStringLiteral("yyyyMMdd"));
}

// ---- events --------------------------------------------------------------------

void TQXQuery::TakeOverEvents() {
    // A second pass would save the wrappers below as the window's own handlers, and they would
    // then call themselves without end. A window must set its handlers before the first OpenQuery;
    // one assigned later replaces the wrapper and its rules.
    if (m_eventsTaken) return;
    m_eventsTaken = true;
    m_windowBeforeInsert = BeforeInsert;
    m_windowBeforeEdit = BeforeEdit;
    m_windowAfterOpen = AfterOpen;
    m_windowAfterScroll = AfterScroll;
    m_windowBeforePost = BeforePost;
    m_windowUpdateError = OnUpdateError;

    BeforeInsert = [this](db::DataSet& d) {
        // The master's rules come first, so a refusal ends the insert before the focus moves or
        // the window's handler runs.
        MasterRulesForAdd();
        if (!InternalChange) QXQueryDisplay::FocusActiveControl(m_owner, ActiveControl);
        if (m_windowBeforeInsert) m_windowBeforeInsert(d);
    };
    BeforeEdit = [this](db::DataSet& d) {
        // A change made by the program itself skips the status rules and leaves the focus where it
        // is.
        if (InternalChange) {
            QXQueryDisplay::SetColorSwitching(QXDS, false);
        } else {
            StatusRulesForEdit();
            QXQueryDisplay::FocusActiveControl(m_owner, ActiveControl);
        }
        // Keeps the values from before the edit with each check whose trigger field exists and
        // which has a statement. AppendRecord clears them again for a new row.
        for (TCheckData& c : m_checkData) {
            if (!FindField(c.TriggerField) || c.SelectText.trimmed().isEmpty()) continue;
            for (TCheckFieldsData& f : c.Fields)
                if (db::Field* field = FindField(f.FieldName)) f.OldValue = field->AsString();
        }
        if (m_windowBeforeEdit) m_windowBeforeEdit(d);
    };
    AfterOpen = [this](db::DataSet& d) {
        if (m_windowAfterOpen) m_windowAfterOpen(d);
    };
    AfterScroll = [this](db::DataSet& d) {
        // Muted while the query opens or the footer is recounted, as both can move through rows
        // the user did not choose. OpenQuery calls the window's handler once at the end instead.
        if (!m_opening && m_windowAfterScroll) m_windowAfterScroll(d);
    };
    BeforePost = [this](db::DataSet& d) {
        // Set while a post follows a save that has already run the window's handler.
        if (m_skipWindowBeforePost) return;
        if (m_windowBeforePost) m_windowBeforePost(d);
    };
    OnUpdateError = [this](db::DataSet& d, const db::EDBEngineError& e, db::UpdateKind k, db::UpdateAction& a) {
        if (m_windowUpdateError) m_windowUpdateError(d, e, k, a);
        if (!IsEmpty()) {
            // NotEdit makes EditRecord leave out the generated edit values, so putting the row
            // back into editing after a failed update does not write them again.
            NotEdit = true;
            EditRecord();
        }
    };
}

// ---- opening -----------------------------------------------------------------

void TQXQuery::OpenQuery() {
    TakeOverEvents();
    // The detail query is closed even if this one is already open. In that case nothing is read
    // anew, and just the window's after-scroll handler runs below.
    if (QyDetail) QyDetail->CloseQuery();
    if (!Active()) {
        DisableControls();
        m_opening = true;
        try {
            // The stored layout has to be in the descriptions before ApplyDisplayFormats hands
            // them to the fields after the opening.
            if (DBNGride) QXQueryDisplay::ApplyStoredLayout(*DBNGride, m_fieldsData);
            if (DBNGride) DBNGride->SetTrackWidths(false);
            Open();
            QXQueryDisplay::ShowRecordCountNote(*this, CountField);
        } catch (...) {
            // The dataset may be open at this point, for instance when the window's after-open
            // handler threw. Whatever the cause, the user gets the general prompt and the caller
            // gets an abort.
            if (Active()) QXQueryDisplay::ApplyDisplayFormats(*this, m_fieldsData);
            Close();
            EnableControls();
            if (DBNGride) DBNGride->SetTrackWidths(true);
            m_opening = false;
            QXFun::ShowPrompt(QString::fromUtf8(kOpenError));
            Abort();
        }
        // The formats are set while the controls are still disabled; the grids lay out their
        // columns from the descriptions afterwards.
        QXQueryDisplay::ApplyDisplayFormats(*this, m_fieldsData);
        EnableControls();
        if (DBNGride) DBNGride->SetTrackWidths(true);
        // DBGride is laid out here when there is no DBNGride; with both set, DBNGride alone gets
        // the descriptions.
        if (DBGride && !DBNGride) DBGride->ApplyFieldsData();
        if (DBNGride) DBNGride->ApplyFieldsData();
        m_opening = false;
    }
    if (m_windowAfterScroll) m_windowAfterScroll(*this);
}

void TQXQuery::CloseQuery() {
    Close();
    if (DBGride) DBGride->MarkNotLaidOut();
    if (DBNGride) DBNGride->MarkNotLaidOut();
}

void TQXQuery::RefreshFooterSums() {
    // Totals are recounted in the browse state alone, so callers must have ended the edit before
    // they come here.
    if (!DBNGride || State() != db::DataSetState::Browse || !DBNGride->FooterSumsActive()) return;
    // The recount may move the current row. The bookmark brings it back, unless the row it marks
    // no longer exists.
    Bookmark b = GetBookmark();
    bool suspend = !InternalChange;
    if (suspend) DisableControls();
    m_opening = true;
    try {
        DBNGride->RecalculateFooterSums();
        if (BookmarkValid(b)) GotoBookmark(b);
    } catch (...) {  // by hand: EnableControls emits, and a slot that throws must not run while unwinding
        m_opening = false;
        if (suspend) EnableControls();
        throw;
    }
    m_opening = false;
    if (suspend) EnableControls();
}

// ---- rights and status rules ----------------------------------------------------

void TQXQuery::CheckRight(bool granted) const {
    // Abort leaves by an exception, so a caller's code after CheckRight runs with the right
    // granted.
    if (granted) return;
    QXFun::ShowPrompt(QStringLiteral("您没有该项操作的权限"));
    Abort();
}

bool TQXQuery::StatusRefused(const QString& status, const QStringList& editList, const QStringList& endList) {
    return StatusRules::StatusRefused(status, editList, endList);
}

namespace {

StatusRules::TStatusOf StatusOf(const TQXQuery& q) {
    // The status text stays empty if the query does not use status rules or has no STATUS field.
    StatusRules::TStatusOf of{q.ActiveStatus, QString(), q.StatusEditList(), q.StatusEditEndList()};
    if (q.ActiveStatus)
        if (const db::Field* f = q.FindField(QStringLiteral("STATUS"))) of.status = f->AsString();
    return of;
}

void RefuseIf(const QString& refusal) {
    if (refusal.isEmpty()) return;
    QXFun::ShowPrompt(refusal);
    Abort();
}

}  // namespace

void TQXQuery::MasterRulesForAdd() {
    if (!QyMaster) return;
    // Whether the master has a row is passed on because a detail row is about to be added under
    // it. The edit and delete rules pass true without looking.
    const bool hasRows = QyMaster->Active() && !QyMaster->IsEmpty();
    RefuseIf(StatusRules::MasterRefusal(StatusRules::TOperation::Add, StatusOf(*QyMaster), hasRows, StatusMsg));
}

void TQXQuery::StatusRulesForEdit() {
    using StatusRules::TOperation;
    // The row's own status is judged before the master's, and the first refusal ends the edit.
    RefuseIf(StatusRules::OwnRefusal(TOperation::Edit, StatusOf(*this)));
    if (QyMaster) RefuseIf(StatusRules::MasterRefusal(TOperation::Edit, StatusOf(*QyMaster), true, StatusMsg));
}

void TQXQuery::StatusRulesForDelete() {
    using StatusRules::TOperation;
    // A local or internal delete skips the row's own status, but the master's rules still apply.
    if (!LocalOnly && !InternalChange) RefuseIf(StatusRules::OwnRefusal(TOperation::Delete, StatusOf(*this)));
    if (QyMaster) RefuseIf(StatusRules::MasterRefusal(TOperation::Delete, StatusOf(*QyMaster), true, StatusMsg));
}

// ---- adding and editing -------------------------------------------------------

void TQXQuery::AppendRecord() {
    if (QXDS && !InternalChange && !LocalOnly) CheckRight(QXDS->RightAdd);
    if (InternalChange) QXQueryDisplay::SetColorSwitching(QXDS, false);
    try {
        // One reading of the clock for the row: it is read for every row of
        // an import, and what reads it counts in seconds.
        const TClockReading now = ReadClockBySecond();
        RefreshToday(now.local);
        RefreshRunValues(now.local);
        // Append runs the BeforeInsert wrapper, so a refusal by the master ends here with the
        // grids still enabled.
        Append();
        for (TCheckData& c : m_checkData)
            for (TCheckFieldsData& f : c.Fields) f.OldValue.clear();
        QXQueryDisplay::EnableGrids({DBGride, DBNGride}, false);
        // A valid m_addingAt tells GenerateAutoValue to use this one reading for every stamp of
        // the row. It is cleared on both ways out, so a value regenerated later reads the clock
        // again.
        m_addingAt = now.local;
        m_addingAtMs = now.epochMs;
        GenerateInsertValues();
        m_addingAt = QDateTime();
    } catch (...) {
        m_addingAt = QDateTime();
        // Append may have failed before a row existed, in which case there is nothing to cancel.
        // The caller sees an abort whatever the first exception was.
        if (Editing()) CancelRecord();
        Abort();
    }
}

void TQXQuery::TakeSnapshot() {
    // Values are stored by field index. ReadStoredRow compares them with the table, and
    // BuildKeyWhere takes the old key from them.
    m_snapshot.clear();
    for (int i = 0; i < FieldCount(); ++i) m_snapshot.append(Fields(i)->Value());
}

void TQXQuery::EditRecord() {
    if (QXDS && !InternalChange) CheckRight(QXDS->RightEdit);
    if (InternalChange) QXQueryDisplay::SetColorSwitching(QXDS, false);
    const QDateTime now = Now();
    RefreshToday(now);
    RefreshRunValues(now);
    // Edit runs the BeforeEdit wrapper and with it the status rules, so a refused row leaves the
    // grids and the snapshot untouched.
    Edit();
    if (!InternalChange) QXQueryDisplay::EnableGrids({DBGride, DBNGride}, false);
    // Must come before the generated edit values are set, or the snapshot would hold new values as
    // if they had been read from the table.
    TakeSnapshot();
    if (NotEdit) {
        // NotEdit holds for a single call.
        NotEdit = false;
    } else {
        const TRunValues run = RunValues();
        for (const TEditData& e : m_editData)
            if (db::Field* f = FindField(e.FieldName)) f->SetAsString(GeneratedValues::EditValue(e, run));
    }
    if (!InternalChange) QXQueryDisplay::PaintActiveControl(m_owner, ActiveControl, ColorOnFocus);
}

// ---- generated values ------------------------------------------------------------

bool TQXQuery::GenerateInsertValues() {
    // The first rule that fails ends the run, because the row may already have been cancelled by
    // then.
    for (TInsertData& rule : m_insertData) {
        if (!GenerateAutoValue(rule, false)) {
            QXFun::ShowError(QStringLiteral("数据插入错误"));
            return false;
        }
    }
    return true;
}

bool TQXQuery::GenerateInsertValue(const QString& fieldName) {
    // Several rules may name the same field; the next one is tried if the earlier one gives no
    // value.
    for (TInsertData& rule : m_insertData)
        if (rule.FieldName == fieldName && GenerateAutoValue(rule, true)) return true;
    return false;
}

bool TQXQuery::GenerateAutoValue(TInsertData& rule, bool regenerate) {
    TTableNumbers issued(DatabaseName(), m_tableName, &m_statements);
    // Only a time stamp reads the clock (reading it costs a time-zone look-up).
    const bool stamp = ParseInsertKind(rule.Kind) == TInsertKind::TimeStamp;
    // During an append the time comes from the row's shared reading, otherwise from the clock now.
    // Kinds other than a time stamp get an invalid time and 0 milliseconds.
    const QDateTime now = !stamp ? QDateTime() : m_addingAt.isValid() ? m_addingAt : Now();
    const qint64 nowMs = !stamp ? 0 : m_addingAt.isValid() ? m_addingAtMs : now.toMSecsSinceEpoch();
    const TGenerationContext context{m_tableName, RunValues(), now, nowMs, &GeneratedValues::LastIssuedStamp(),
                                     &issued};
    const TGeneratedValue g = GeneratedValues::Generate(rule, regenerate, *this, context);
    switch (g.outcome) {
    case TGeneratedValue::Value:
    // A rule for a field the dataset does not have counts as done, so it does not stop the row
    // from being added.
    case TGeneratedValue::NoField:
        return true;
    case TGeneratedValue::NotApplied:
        return false;
    // An empty value or a used-up number range also cancels the row. A missing table name or day
    // key is reported but leaves the row in editing.
    case TGeneratedValue::Empty:
        QXFun::ShowPrompt(rule.DisplayName + QStringLiteral("字段需插入的值是空的"));
        CancelRecord();
        return false;
    case TGeneratedValue::Exhausted:
        QXFun::ShowPrompt(rule.DisplayName + QStringLiteral("字段的编号已经用完,不能再生成新的编号"));
        CancelRecord();
        return false;
    case TGeneratedValue::NoTableName:
        QXFun::ShowPrompt(objectName() + QStringLiteral("必须有一个表名"));
        return false;
    case TGeneratedValue::NoDayKey:
        QXFun::ShowPrompt(QStringLiteral("没有Day值"));
        return false;
    }
    return false;
}

// ---- saving ------------------------------------------------------------------

void TQXQuery::FocusFieldControl(const QString& fieldName) {
    QXQueryDisplay::FocusFieldControl(m_owner, *this, fieldName);
}

namespace {
void Focus(QWidget* w) {
    if (w && w->isEnabled()) w->setFocus(Qt::OtherFocusReason);
}
}  // namespace

TSqlCondition TQXQuery::BuildCheckWhere(const TCheckData& check, bool isNew, bool& changed) const {
    return QueryConditions::BuildCheckWhere(check, TDataSetRow(*this), isNew, changed);
}

bool TQXQuery::CheckValues() {
    // Every field test, in description order.
    for (const TFieldsData& d : m_fieldsData) {
        db::Field* f = FindField(d.FieldName);
        if (!f || d.FieldName.isEmpty()) continue;
        // The control's text is passed as a function, so it is read only if the test asks for it.
        const QueryConditions::TFieldTest test = QueryConditions::TestField(d, f->AsString(), [&] {
            if (auto* e = qobject_cast<QLineEdit*>(d.EditControl)) return e->text();
            return d.EditControl ? d.EditControl->property("text").toString() : QString();
        });
        // The test may return the date in another form; that form goes into the field before the
        // failure is looked at.
        if (!test.date.isEmpty()) f->SetAsString(test.date);
        if (!test.failure.isEmpty()) {
            QXFun::ShowPrompt(test.failure);
            if (d.EditControl) Focus(d.EditControl);
            else FocusFieldControl(d.FieldName);
            return false;
        }
    }
    bool isNew = State() == db::DataSetState::Insert;
    for (TCheckData& check : m_checkData) {
        if (check.SelectText.trimmed().isEmpty()) continue;
        bool changed = false;
        TSqlCondition where = BuildCheckWhere(check, isNew, changed);
        if (where.empty()) continue;
        // On an edit that left the checked values alone, a search for duplicates would find the
        // row itself.
        if (check.FailWhenFound && !isNew && !changed) continue;
        auto run = [&](const TSqlCondition& w, QVariant& firstRow) -> bool {
            // Only a check that copies values needs the found row's fields.
            if (check.CopyFields.isEmpty()) {
                db::Database* database = &db::Database::Require(DatabaseName());
                return m_statements.Finds(*database, w.text, w.params);
            }
            db::DataSet q;
            q.SetDatabaseName(DatabaseName());
            q.SetUseMainConnection(true);
            q.SetSQLText(w.text);
            q.SetParams(w.params);
            q.Open();
            bool found = !q.IsEmpty();
            if (found) {
                QVariantList row;
                for (int i = 0; i < q.FieldCount(); ++i) row << q.Fields(i)->AsString();
                firstRow = row;
            }
            return found;
        };
        QVariant firstRow;
        bool found = false;
        try {
            found = run(where, firstRow);
        } catch (const Exception&) {
            QXFun::ShowPrompt(QString::fromUtf8(kOpenError));
            return false;
        }
        // A check works in one of two senses. With FailWhenFound a hit is the failure, as for a
        // number already in use; without it a miss is, as for a code that must exist elsewhere.
        bool failing = check.FailWhenFound ? found : !found;
        // A duplicate in a field with an insert rule is not reported at once: a fresh value is
        // generated and the check repeated one time. If the new value is found too, the check
        // fails as usual.
        if (failing && check.FailWhenFound && !check.KeepValue) {
            bool hasRule = false;
            for (const TInsertData& r : m_insertData)
                if (r.FieldName == check.TriggerField) hasRule = true;
            if (hasRule && GenerateInsertValue(check.TriggerField)) {
                where = BuildCheckWhere(check, isNew, changed);
                try {
                    found = !where.empty() && run(where, firstRow);
                } catch (const Exception&) {
                    QXFun::ShowPrompt(QString::fromUtf8(kOpenError));
                    return false;
                }
                failing = found;
            }
        }
        if (failing) {
            // The statement and its values identify the question. The separator keeps "ab", "c"
            // apart from "a", "bc". An accepted question is not asked again while the same row is
            // being saved, until its values change or another question is accepted.
            QString memory = where.text + QLatin1Char('\x1f');
            for (const QVariant& p : where.params) memory += p.toString() + QLatin1Char('\x1f');
            bool accepted = false;
            if (check.AskUser) {
                if (memory == m_acceptedQuestion) {
                    accepted = true;
                } else if (QXFun::AskYesNo(check.Message)) {
                    m_acceptedQuestion = memory;
                    accepted = true;
                } else {
                    m_acceptedQuestion.clear();
                }
            } else if (!check.Message.isEmpty()) {
                QXFun::ShowPrompt(check.Message);
            }
            if (!accepted) {
                if (check.FocusControl) Focus(check.FocusControl);
                else FocusFieldControl(check.TriggerField);
                return false;
            }
        }
        if (!check.FailWhenFound && found && !check.CopyFields.isEmpty()) {
            const QVariantList row = firstRow.toList();
            const QStringList names = check.CopyFields.split(QLatin1Char(','));
            // Names and columns are paired by position: with "A, B" the first selected column goes
            // to A and the second to B. Surplus names or columns are ignored.
            for (int k = 0; k < names.size() && k < row.size(); ++k) {
                db::Field* target = FindField(names[k].trimmed());
                if (target) target->SetAsString(row[k].toString());
            }
        }
    }
    return true;
}

TSqlCondition TQXQuery::BuildKeyWhere(bool isNew) {
    db::UpdateSql* window = UpdateObject();
    // No update object means no key, and the empty condition steers the save and delete away from
    // the direct SQL paths.
    if (!window) return TSqlCondition();
    // WriteTable and SaveBySql read the statements copied here, so BuildKeyWhere has to run before
    // them. With UpDateTable set, the copies are redirected to this query's table.
    for (db::UpdateKind k : {db::UpdateKind::Modify, db::UpdateKind::Insert, db::UpdateKind::Delete})
        m_innerUpdate->SQL(k) = UpDateTable ? QueryStatements::Redirected(window->SQL(k), m_tableName) : window->SQL(k);
    // An existing row is found by the values in the snapshot, so an edit that changes a key column
    // still reaches the stored row. A new row has no snapshot of its own and uses its current
    // values.
    return QueryConditions::BuildKeyWhere(m_innerUpdate->ModifySQL, TDataSetRow(*this, isNew ? nullptr : &m_snapshot));
}

void TQXQuery::LocallyOnly(const std::function<void()>& change) {
    // Without its update object the dataset changes its cache and writes
    // nothing through to the table.
    db::UpdateSql* keep = UpdateObject();
    SetUpdateObject(nullptr);
    // The guard puts the update object back even if the change throws; otherwise later edits would
    // no longer reach the table.
    const auto restore = qScopeGuard([&] { SetUpdateObject(keep); });
    change();
}

void TQXQuery::PostLocally() {
    // The row is stored already: keep it in the window's cache only, and do
    // not run the window's before-post handler a second time.
    {
        const QScopedValueRollback<bool> skip(m_skipWindowBeforePost, true);
        LocallyOnly([this] { Post(); });
    }
    // Marks the cached change as done, so that a later ApplyUpdates does not write the row a
    // second time.
    CommitUpdates();
}

QString TQXQuery::WriteTable() const { return QueryStatements::WriteTable(m_tableName, m_innerUpdate->ModifySQL); }

bool TQXQuery::ReadStoredRow(db::DataSet& stored, const TSqlCondition& select, bool compare) {
    stored.SetDatabaseName(DatabaseName());
    stored.SetUseMainConnection(true);
    stored.SetSQLText(select.text);
    stored.SetParams(select.params);
    stored.Open();
    // False means the row is gone, whereas a changed row throws. The dataset stays open so the
    // caller can build its write from it.
    if (stored.IsEmpty()) return false;
    // A snapshot of another size does not fit these fields, so the row's existence is all that is
    // checked.
    if (!compare || m_snapshot.size() != FieldCount()) return true;
    // Stored columns that this query does not select are passed over, so another user's change to
    // them does not stop the save.
    for (const db::Field* f : stored.FieldList()) {
        const db::Field* mine = FindField(f->FieldName());
        if (mine && !QueryConditions::StillAsRead(*mine, m_snapshot.value(mine->Index()), *f))
            throw db::EDBEngineError::Make(db::EngineCodes::kRecordChanged, 42, 11,
                                           QStringLiteral("Record changed by another user"));
    }
    return true;
}

TSqlCondition TQXQuery::StoredRowOfDelete(const TSqlCondition& key) const {
    const QString table = WriteTable();
    if (!key.empty() && IsSqlName(table)) return QueryStatements::SelectStored(table, key);
    // Without a key from the modify statement, the delete statement's own
    // condition names the row.
    if (!UpdateObject()) return {};
    // The snapshot serves as both current and old values, because the row has not been edited and
    // the delete statement may refer to either.
    QueryStatements::TRowImage row{FieldList(), {}, {}};
    for (int i = 0; i < FieldCount(); ++i) row.values << m_snapshot.value(i);
    row.oldValues = row.values;
    return QueryStatements::SelectDeleted(UpdateObject()->DeleteSQL, row);
}

bool TQXQuery::StoredRowExists(db::Database& database, const QString& table, const TSqlCondition& key) {
    const TSqlCondition select = QueryStatements::SelectStored(table, key);
    return m_statements.Finds(database, select.text, select.params);
}

const db::DataSet& TQXQuery::TableShape(const QString& table) {
    if (!m_tableShape) m_tableShape = std::make_unique<db::DataSet>();
    db::DataSet& shape = *m_tableShape;
    // A disconnect closes it; another table or database describes anew.
    if (!shape.Active() || m_shapeTable != table || shape.DatabaseName() != DatabaseName()) {
        shape.Close();
        shape.SetDatabaseName(DatabaseName());
        shape.SetUseMainConnection(true);
        // The condition matches no row, so this yields the table's columns alone. Keeping the
        // dataset open spares an import one such query per row.
        shape.SetSQLText(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE 0"));
        shape.Open();
        m_shapeTable = table;
    }
    return shape;
}

bool TQXQuery::RunWrite(db::Database& database, const std::function<void()>& body) {
    // What the body shows (a window's before-delete refusing, say) waits
    // for the end of the transaction as the refusals do.
    QXFun::THeldMessages held;
    std::optional<QString> refusal;
    try {
        // RefuseWrite looks at this flag to choose between throwing out of the transaction and
        // prompting at once. The rollback object restores the earlier value on every way out.
        const QScopedValueRollback<bool> writing(m_inWrite, true);
        // If the body throws, the transaction is left without a commit and its destructor rolls it
        // back before a handler below runs.
        db::Transaction t(database);
        body();
        t.commit();
    } catch (const DeferredPrompt& p) {
        refusal = p.prompt;  // rolled back: the transaction is gone by now
    } catch (...) {  // by hand: Release shows the held messages, which must not happen while unwinding
        held.Release();
        throw;
    }
    // Messages held back from the body are shown before the refusal that followed them. False
    // tells the caller that nothing was written and that the user has been told.
    held.Release();
    if (!refusal) return true;
    QXFun::ShowPrompt(*refusal);
    return false;
}

void TQXQuery::RefuseWrite(const QString& prompt) {
    // DeferredPrompt is not an Exception, so handlers for Exception let it pass up to RunWrite.
    // Neither branch returns to the caller, which may rely on that.
    if (m_inWrite) throw DeferredPrompt{prompt};
    QXFun::ShowPrompt(prompt);
    Abort();
}

bool TQXQuery::WriteAgainstStoredRow(const TSqlCondition& key, bool isNew, const std::function<void()>& write) {
    // A new row has nothing stored to compare with, and without a key the
    // statement's own count of the rows it changed is the check.
    const QString table = WriteTable();
    db::Database* database = db::Database::Find(DatabaseName());
    if (isNew || key.empty() || !IsSqlName(table) || !database) {
        // With no handler to run alongside the write there is no need for a transaction of our own
        // here.
        if (!BeforeSaveCommit || !database) {
            write();
            return true;
        }
        return RunWrite(*database, [&] {
            // Before the dataset posts: a refusal leaves the row editing.
            BeforeSaveCommit(*this);
            write();
        });
    }
    // The window's before-post may refuse with a prompt: it runs before the
    // transaction begins, and not again inside the post.
    if (m_windowBeforePost) m_windowBeforePost(*this);
    const QScopedValueRollback<bool> ranBeforePost(m_skipWindowBeforePost, true);
    return RunWrite(*database, [&] {
        db::DataSet stored;
        if (!ReadStoredRow(stored, QueryStatements::SelectStored(table, key), true)) {
            // An internal change leaves no user at the row to cancel it, so the row is cancelled
            // here. A user's row stays in editing with what was typed.
            if (InternalChange) CancelRecord();
            RefuseWrite(QString::fromUtf8(kDeletedMeanwhile));
        }
        stored.Close();
        // The handler runs after the row is known to be unchanged and inside the transaction, so
        // what it writes is undone if the write fails.
        if (BeforeSaveCommit) BeforeSaveCommit(*this);
        write();
    });
}

bool TQXQuery::SaveBySql(const TSqlCondition& key, bool changed) {
    // Runs ahead of the row image, so values the handler sets are part of what is written.
    // PostLocally later skips it.
    if (m_windowBeforePost) m_windowBeforePost(*this);
    m_savedBySql = true;
    db::Database* database = &db::Database::Require(DatabaseName());
    if (!IsSqlName(m_tableName)) throw EDatabaseError(QStringLiteral("Invalid table name"));
    try {
        return RunWrite(*database, [&] {
            // The stored row is read for a changed row only: a new one is
            // written with the table's shape, and an import adds thousands.
            std::optional<db::DataSet> inner;
            QueryStatements::TRowImage row;
            if (changed) {
                inner.emplace();
                // Read in the same transaction as the update, so the comparison and the write
                // belong together.
                if (!ReadStoredRow(*inner, QueryStatements::SelectStored(m_tableName, key), true)) {
                    if (InternalChange) CancelRecord();
                    RefuseWrite(QString::fromUtf8(kDeletedMeanwhile));
                }
                row = QueryStatements::RowToWrite(*inner, true, *this, true);
            } else {
                // A new row whose key is stored already: never overwrite it.
                if (StoredRowExists(*database, m_tableName, key))
                    throw db::EDBEngineError::Make(db::EngineCodes::kKeyViolation, 38, 1, QStringLiteral("Key violation"));
                row = QueryStatements::RowToWrite(TableShape(m_tableName), false, *this, false);
            }
            const TSqlCondition write = changed ? QueryStatements::Update(m_innerUpdate->ModifySQL, row)
                                                : QueryStatements::Insert(m_innerUpdate->InsertSQL, row);
            // A count other than one is an error and rolls the write back, for example when the
            // key no longer matches a row.
            db::RequireOneRow(m_statements.Of(write.text).Write(*database, write.text, write.params));
            if (inner) inner->Close();
            // The new row is looked up again by a key built from its current values. If it cannot
            // be found, the insert is rolled back and the index reported as damaged.
            if (!changed && !StoredRowExists(*database, m_tableName, BuildKeyWhere(true)))
                RefuseWrite(QStringLiteral("数据保存过程发生错误,可能数据库索引已损坏，请先修复损坏的数据库索引"));
            // On this path the handler runs after the write, while WriteAgainstStoredRow calls it
            // before. A throw from it undoes the row here as well.
            if (BeforeSaveCommit) BeforeSaveCommit(*this);
        });
    } catch (const db::EDBEngineError& e) {
        // These have prompts of their own in the exception map; the rest
        // get the save error with its cause, where the engine names one.
        const db::ErrorEntry entry = e.Entries().value(0);
        if (entry.nativeCode == 0 &&
            (entry.code == db::EngineCodes::kKeyViolation || entry.code == db::EngineCodes::kRecordChanged ||
             entry.code == db::EngineCodes::kValueTooLarge))
            throw;
        QXFun::ShowPrompt(FailureReason::With(QStringLiteral("数据保存过程发生错误"), e.Reason()));
        Abort();
    } catch (const EAbort&) {
        // An abort means the user has already been told, so it passes on without a second prompt.
        throw;
    } catch (const Exception&) {
        QXFun::ShowPrompt(QStringLiteral("数据保存过程发生错误"));
        Abort();
    }
}

void TQXQuery::SaveRecord() {
    if (!Editing()) Abort();
    Done = false;
    m_savedBySql = false;
    // What a bound control shows but has not yet handed over counts.
    UpdateRecord();
    // Changes made by the program skip the value checks. A failed check has shown its own prompt
    // and leaves the row in editing.
    if (InternalChange) QXQueryDisplay::SetColorSwitching(QXDS, false);
    else if (!CheckValues()) Abort();
    // Read before any post, because posting ends the insert state.
    const bool isNew = State() == db::DataSetState::Insert;
    TSqlCondition key = BuildKeyWhere(isNew);
    const auto postAndApply = [this] {
        Post();
        ApplyUpdates();
    };
    if (!CachedUpdates() || LocalOnly) {
        // A local save changes the window's rows and writes nothing to the table. A false result
        // here or below means the refusal has been shown, so the flags stay set and the row is not
        // reported as done.
        if (LocalOnly) LocallyOnly([this] { Post(); });
        else if (!WriteAgainstStoredRow(key, isNew, [this] { Post(); })) return;
        Done = true;
    } else if (SqlType == urStandard || SqlSave) {
        // A server dialect with SqlSave insists on a table name and a key. The standard dialect
        // falls back to posting and applying through the update object when either is missing.
        if (SqlType != urStandard && (m_tableName.isEmpty() || key.empty())) {
            QXFun::ShowPrompt(QStringLiteral("没有TableName或LSQLEND"));
            Abort();
        }
        if (!m_tableName.isEmpty() && !key.empty()) {
            if (!SaveBySql(key, !isNew)) return;
            // Done is set before the local post because the table already holds the row, even if
            // that post throws.
            Done = true;
            PostLocally();
        } else {
            if (!WriteAgainstStoredRow(key, isNew, postAndApply)) return;
            Done = true;
        }
    } else {
        if (!WriteAgainstStoredRow(key, isNew, postAndApply)) return;
        Done = true;
    }
    QXQueryDisplay::EnableGrids({DBGride, DBNGride}, true);
    QXQueryDisplay::SetColorSwitching(QXDS, true);
    RefreshFooterSums();
    // Both flags apply to one save. They are cleared after RefreshFooterSums, which still reads
    // InternalChange.
    InternalChange = false;
    LocalOnly = false;
    m_acceptedQuestion.clear();
}

// ---- deleting, cancelling, verifying ---------------------------------------

bool TQXQuery::DeleteDetail(const QVariant& keyValue) {
    if (DetailTable.isEmpty()) return true;
    if (QyDetail) QyDetail->CloseQuery();
    // Failures leave through RefuseWrite, so inside a delete they roll back the whole transaction;
    // the return value is true whenever the method returns.
    if (KeyValue.isEmpty() || !FindField(KeyValue)) RefuseWrite(QStringLiteral("没有KeyValue 属性"));
    const TSqlCondition details = QueryStatements::DeleteDetails(DetailTable, KeyValue, keyValue);
    // ExecSql reports an engine error as false, which is turned into the refusal here.
    if (details.empty() || !QXFun::ExecSql(DatabaseName(), details.text, details.params))
        RefuseWrite(DetailDError + QStringLiteral("删除过程发生错误"));
    return true;
}

bool TQXQuery::DeleteBySql(const TSqlCondition& key) {
    db::Database* database = db::Database::Find(DatabaseName());
    try {
        // Thrown into the handler below, so a bad table name gives the same prompt as a failed
        // delete.
        if (!database || !IsSqlName(m_tableName)) throw EDatabaseError(QStringLiteral("Invalid table name"));
        const TSqlCondition remove = QueryStatements::DeleteRow(m_tableName, key);
        // One row goes: a key that finds more is no key of this row.
        db::RequireOneRow(db::ExecWrite(*database, remove.text, remove.params));
    } catch (const Exception&) {
        RefuseWrite(QStringLiteral("数据删除过程发生错误"));
    }
    m_savedBySql = true;
    return true;
}

void TQXQuery::DeleteRecord() {
    if (QXDS && !InternalChange && !LocalOnly) CheckRight(QXDS->RightDelete);
    Done = false;
    m_savedBySql = false;
    if (!Active() || IsEmpty()) Abort();
    StatusRulesForDelete();
    if (!SkipDeleteQuestion && !QXFun::AskYesNo(QStringLiteral("请确认是否删除"))) Abort();
    // Skipping the question holds for one delete.
    SkipDeleteQuestion = false;
    // No edit preceded the delete, so the snapshot is taken from the current row. The key and the
    // comparison with the stored row both depend on it.
    TakeSnapshot();
    TSqlCondition key = BuildKeyWhere(false);
    // The detail key is checked before anything is deleted.
    QVariant keyValue;
    if (!DetailTable.isEmpty()) {
        if (KeyValue.isEmpty() || !FindField(KeyValue)) {
            QXFun::ShowPrompt(QStringLiteral("没有KeyValue 属性"));
            Abort();
        }
        const db::Field* keyField = FieldByName(KeyValue);
        // Taken now, while the row is still current, for deleting the detail rows later.
        keyValue = QueryConditions::ComparedValue(*keyField, keyField->Value());
    }
    db::Database* database = &db::Database::Require(DatabaseName());

    // Removes the row from the window's dataset only; the stored rows are
    // handled by the caller.
    auto removeLocally = [this] {
        LocallyOnly([this] { Delete(); });
        CommitUpdates();
    };
    const bool server = SqlType != urStandard;
    const bool bySql = !m_tableName.isEmpty() && !key.empty();
    if (!LocalOnly && CachedUpdates() && server && SqlSave && !bySql) {
        QXFun::ShowPrompt(QStringLiteral("没有TableName或LSQLEND"));
        Abort();
    }
    // Own SQL is used for a cached delete with a table name and key, if the dialect is standard or
    // SqlSave is set. A server dialect without SqlSave, or a standard one without a key, goes
    // through the update object's delete statement.
    const bool throughUpdateObject = !LocalOnly && CachedUpdates() && !(bySql && (!server || SqlSave));
    const bool throughSql = !LocalOnly && CachedUpdates() && !throughUpdateObject;
    if (throughUpdateObject && !UpdateObject())
        throw EDatabaseError(QStringLiteral("%1: No update object").arg(objectName()));
    // A row that another seat changed or deleted after this one read it is
    // not deleted from a stale view.
    const TSqlCondition stored = LocalOnly ? TSqlCondition() : StoredRowOfDelete(key);
    // Taken off the dataset so that Delete does not run it a second time. It is called by hand
    // inside the transaction and put back on both ways out.
    auto windowBeforeDelete = BeforeDelete;
    BeforeDelete = nullptr;
    bool written = false;
    try {
        written = RunWrite(*database, [&] {
            if (!stored.empty()) {
                db::DataSet row;
                if (!ReadStoredRow(row, stored, true)) RefuseWrite(QString::fromUtf8(kDeletedMeanwhile));
            }
            // The window's own before-delete runs in the same transaction:
            // the rows it deletes go with this one or not at all, and its
            // refusal rolls back everything before its prompt shows.
            if (windowBeforeDelete) windowBeforeDelete(*this);
            DeleteDetail(keyValue);
            // A local delete still runs the window's handler and removes the detail rows; just the
            // row itself is left in the table.
            if (LocalOnly) return;
            if (!CachedUpdates()) {
                // The grid must be told while the row is still current, since Delete moves on to
                // another one.
                if (DBNGride) DBNGride->TakeRowOutOfSums(CurrentRow());
                Delete();  // a live update object writes the delete
            } else if (!throughUpdateObject) {
                DeleteBySql(key);
            } else {
                QueryStatements::TRowImage row{FieldList(), {}, {}};
                for (int i = 0; i < FieldCount(); ++i) row.values << Fields(i)->Value();
                row.oldValues = row.values;
                const TSqlCondition remove = QueryStatements::Delete(UpdateObject()->DeleteSQL, row);
                db::RequireOneRow(db::ExecWrite(*database, remove.text, remove.params));
            }
        });
        // Without cached updates Delete has already removed the row from the dataset. In the other
        // cases it leaves the window once the transaction has committed, so a rollback cannot
        // leave it missing there.
        if (written && (LocalOnly || CachedUpdates())) {
            // A stored row is gone: the footer takes it out of its totals.
            if (!LocalOnly && DBNGride) DBNGride->TakeRowOutOfSums(CurrentRow());
            removeLocally();
        }
    } catch (...) {  // by hand: CancelRecord emits, and a slot that throws must not run while unwinding
        BeforeDelete = windowBeforeDelete;
        // A row that did not go is not taken out of the totals later.
        if (DBNGride) DBNGride->TakeRowOutOfSums(-1);
        if (!LocalOnly && CachedUpdates()) CancelRecord();
        throw;
    }
    BeforeDelete = windowBeforeDelete;
    if (!written) {
        // RunWrite has shown the refusal by now; what remains is to restore the row's state and
        // stop the caller.
        if (!LocalOnly && CachedUpdates()) CancelRecord();
        Abort();
    }
    // A delete through SQL finishes as a cancel does: colour switching
    // back on, grids enabled, footer sums without the row (the grid took
    // its values out, or they are recounted).
    if (throughSql) FinishCancel(!DBNGride || !DBNGride->FooterSumsCurrent());
    InternalChange = false;
    LocalOnly = false;
    Done = true;
}

void TQXQuery::CancelRecord() { FinishCancel(true); }

void TQXQuery::FinishCancel(bool recountFooter) {
    // Pending cached changes are dropped for a server dialect without SqlSave and for a local
    // change with SqlSave; in other cases Cancel alone ends the edit.
    if ((SqlType != urStandard && !SqlSave) || (LocalOnly && SqlSave)) CancelUpdates();
    Cancel();
    QXQueryDisplay::EnableGrids({DBGride, DBNGride}, true);
    QXQueryDisplay::SetColorSwitching(QXDS, true);
    // Comes after Cancel because the recount needs the browse state, and before the flags are
    // reset because it reads InternalChange.
    if (recountFooter) RefreshFooterSums();
    InternalChange = false;
    LocalOnly = false;
}

void TQXQuery::VerifyRecord(const QString& status) {
    if (!Active() || IsEmpty()) return;
    if (QXDS) CheckRight(QXDS->RightCheck);
    // Marks the edit as internal, so the edit right and status rules do not apply; the check right
    // tested above stands in for them.
    InternalChange = true;
    try {
        EditRecord();
        FieldByName(QStringLiteral("STATUS"))->SetAsString(status);
        FieldByName(QStringLiteral("VERIFY_NAME"))->SetAsString(UserName);
        // Today was refreshed by EditRecord a moment ago.
        FieldByName(QStringLiteral("VERIFY_DATE"))->SetAsString(Today);
        // This combination posts and applies directly, where SaveRecord would keep a LocalOnly
        // change in the window alone.
        if (SqlType == urSql_Server && CachedUpdates() && LocalOnly) {
            Post();
            ApplyUpdates();
        } else {
            SaveRecord();
        }
    } catch (...) {  // by hand: CancelRecord emits, and a slot that throws must not run while unwinding
        InternalChange = false;
        if (Editing()) CancelRecord();
        throw;
    }
    InternalChange = false;
    // SaveRecord returns normally after a refused write, with the row still in editing. It is
    // cancelled here so that the new status does not stay on screen unsaved.
    if (Editing()) CancelRecord();
}

void TQXQuery::PrintRecords(const std::function<void()>& report) {
    // Without the print right this aborts, and the report is not started.
    if (QXDS) CheckRight(QXDS->RightPrint);
    report();
}
