#include "QXQueryUnit.h"

#include "QXDataSourceUnit.h"
#include "QXFun.h"

#include "platform/FailureReason.h"

#include <QApplication>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScopedValueRollback>

#include <cmath>

namespace {

const char* kOpenError = "数据库操作过程发生错误";
const char* kDeletedMeanwhile = "该记录已被其它用户删除或在其它窗口被删除";

bool SameText(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

}  // namespace

QString StatementWithoutOrderBy(const QString& sql) {
    int depth = 0;
    QChar quote;
    qsizetype cut = -1;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        QChar c = sql[i];
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) quote = c;
        else if (c == QLatin1Char('(')) ++depth;
        else if (c == QLatin1Char(')')) --depth;
        else if (depth == 0 && (c == QLatin1Char('O') || c == QLatin1Char('o')) &&
                 (i == 0 || sql[i - 1].isSpace()) &&
                 QStringView(sql).mid(i, 5).compare(QLatin1String("ORDER"), Qt::CaseInsensitive) == 0 &&
                 (i + 5 >= sql.size() || sql[i + 5].isSpace()))
            cut = i;
    }
    QString s = cut >= 0 ? sql.left(cut) : sql;
    return s.trimmed();
}

namespace {

// The last successful time stamp, so two rows made within one second never
// get the same identifier.
QDateTime& LastStamp() {
    static QDateTime last;
    return last;
}

bool IsBytes(const QVariant& v) {
    return v.typeId() == QMetaType::QByteArray || v.metaType() == QMetaType::fromType<db::StoredText>();
}

QVariant TypedValue(db::Field* f, const QVariant& v) {
    if (v.isNull() || !v.isValid()) return QVariant();
    if (f->IsNumeric()) return v.toDouble();
    // Bytes that a text would not give back are compared as they are stored.
    if (IsBytes(v)) return v;
    return f->TextOf(v, false);
}

// A stored value is still the one this seat read: the same bytes, or for
// texts and numbers the same text (the window's statement may give a column
// another type than the table has).
bool StillAsRead(const db::Field* mine, const QVariant& read, const db::Field* stored) {
    const QVariant now = stored->Value();
    if (db::SameValue(read, now)) return true;
    if (IsBytes(read) || IsBytes(now)) return false;
    return mine->TextOf(read, false) == stored->TextOf(now, false);
}

// A refusal met inside a write transaction, carried out of it so that its
// prompt is shown once the transaction has ended.
struct DeferredPrompt {
    QString prompt;
};

}  // namespace

bool IsSqlName(const QString& s) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)?$"));
    return re.match(s).hasMatch();
}

TQXQuery::TQXQuery(QWidget* owner, QObject* parent)
    : db::DataSet(parent ? parent : owner), m_owner(owner), m_innerUpdate(new db::UpdateSql(this)) {
    SetDatabaseName(QStringLiteral("QXDazezeDuvadovDataBase"));
    SetCachedUpdates(true);
    SqlType = RunContext.SqlDialect;
    ColorOnFocus = QXFun::ColorFromRef(RunContext.FocusColor);
    RefreshRunValues();
}

TQXQuery::~TQXQuery() = default;

void TQXQuery::SetTableName(const QString& name) {
    m_tableName = name;
    if (!name.isEmpty()) SetSQLText(QStringLiteral("SELECT  *  FROM  ") + name);
}

void TQXQuery::RefreshRunValues() {
    UserName = RunContext.UserName;
    Today = RunContext.Today.isEmpty() ? Now().date().toString(QStringLiteral("yyyy-MM-dd")) : RunContext.Today;
    YearMonth = QString(Today).remove(QLatin1Char('-')).left(6);
    DayKey = Now().date().toString(QStringLiteral("yyyyMMdd"));
}

// ---- events --------------------------------------------------------------------

void TQXQuery::TakeOverEvents() {
    if (m_eventsTaken) return;
    m_eventsTaken = true;
    m_windowBeforeInsert = BeforeInsert;
    m_windowBeforeEdit = BeforeEdit;
    m_windowAfterOpen = AfterOpen;
    m_windowAfterScroll = AfterScroll;
    m_windowBeforePost = BeforePost;
    m_windowUpdateError = OnUpdateError;

    BeforeInsert = [this](db::DataSet& d) {
        MasterRulesForAdd();
        if (!InternalChange) FocusActiveControl();
        if (m_windowBeforeInsert) m_windowBeforeInsert(d);
    };
    BeforeEdit = [this](db::DataSet& d) {
        if (InternalChange) {
            SuspendColorSwitching();
        } else {
            StatusRulesForEdit();
            FocusActiveControl();
        }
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
        if (!m_opening && m_windowAfterScroll) m_windowAfterScroll(d);
    };
    BeforePost = [this](db::DataSet& d) {
        if (m_skipWindowBeforePost) return;
        if (m_windowBeforePost) m_windowBeforePost(d);
    };
    OnUpdateError = [this](db::DataSet& d, const db::EDBEngineError& e, db::UpdateKind k, db::UpdateAction& a) {
        if (m_windowUpdateError) m_windowUpdateError(d, e, k, a);
        if (!IsEmpty()) {
            NotEdit = true;
            EditRecord();
        }
    };
}

// ---- opening -----------------------------------------------------------------

void TQXQuery::OpenQuery() {
    TakeOverEvents();
    if (QyDetail) QyDetail->CloseQuery();
    if (!Active()) {
        DisableControls();
        m_opening = true;
        try {
            ApplyStoredLayout();
            if (DBNGride) DBNGride->SetTrackWidths(false);
            Open();
            ShowRecordCountNote();
        } catch (...) {
            if (Active()) ApplyDisplayFormats();
            Close();
            EnableControls();
            if (DBNGride) DBNGride->SetTrackWidths(true);
            m_opening = false;
            QXFun::ShowPrompt(QString::fromUtf8(kOpenError));
            Abort();
        }
        ApplyDisplayFormats();
        EnableControls();
        if (DBNGride) DBNGride->SetTrackWidths(true);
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

void TQXQuery::ApplyStoredLayout() {
    if (!DBNGride) return;
    DBNGride->LoadStoredLayout();
    const QList<QPair<QString, int>> stored = DBNGride->StoredColumns();
    if (stored.isEmpty()) return;
    if (!m_fieldsData.empty()) {
        for (const auto& [name, px] : stored) {
            for (TFieldsData& d : m_fieldsData) {
                if (d.FieldName.isEmpty() || d.FieldName != name || d.Width == -1) continue;
                int c = (px * 16 + 50) / 100;  // 0.16 characters per pixel, rounded
                if (c >= 2) {
                    d.Width = c;
                } else {
                    d.Width = 0;
                    if (d.FooterKind != QLatin1String("@Count") && d.FooterKind != QLatin1String("@Sum")) {
                        d.Visible = false;
                        DBNGride->DeleteStoredColumn(d.FieldName);
                    }
                }
            }
        }
    }
    for (TFieldsData& d : m_fieldsData) {
        bool has = false;
        for (const auto& s : stored)
            if (s.first == d.FieldName) has = true;
        if (!has) d.Visible = false;
    }
}

void TQXQuery::ApplyDisplayFormats() {
    if (m_fieldsData.empty() || FieldCount() < 2) return;
    for (db::Field* f : FieldList()) {
        bool described = false;
        for (const TFieldsData& d : m_fieldsData) {
            if (d.FieldName.isEmpty() || !SameText(d.FieldName, f->FieldName())) continue;
            described = true;
            if (d.FieldKind == QLatin1String("N")) {
                if (f->Tag() == 0) f->SetDisplayWidth(13);
                f->SetDisplayFormat(QStringLiteral("0.########"));
            } else if (d.FieldKind == QLatin1String("D") && f->Tag() == 0) {
                f->SetDisplayWidth(10);
            }
            f->SetDisplayLabel(d.DisplayName);
            f->SetEditMask(d.EditMask);
            if (d.Width > 0) f->SetDisplayWidth(d.Width);
            f->SetVisible(d.Visible);
            if (d.Width == -1) {
                f->SetVisible(true);
                f->SetDisplayWidth(0);
            }
        }
        if (!described) f->SetVisible(false);
    }
}

void TQXQuery::ShowRecordCountNote() {
    if (CountField.isEmpty()) return;
    if (CountField != QLatin1String("*") && !IsSqlName(CountField)) return;
    // Outside the statement its columns are known by their result names:
    // "A.ID" is the column "ID" of the result (a plain name, as checked).
    QString counted = CountField;
    if (counted != QLatin1String("*")) {
        db::Field* f = FindColumnField(CountField);
        if (!f) return;
        counted = QLatin1Char('"') + f->FieldName() + QLatin1Char('"');
    }
    // Counted over the statement as it is, with its own parameters, so
    // quoted values and long conditions stay exactly what the rows came from;
    // and only when the result reaches the most a dataset shows.
    const QString inner = StatementWithoutOrderBy(SQLText());
    auto firstValue = [this](const QString& sql) {
        db::DataSet q;
        q.SetDatabaseName(DatabaseName());
        q.CopyParamsFrom(*this);
        q.SetSQLText(sql);
        q.Open();
        QVariant v = q.IsEmpty() ? QVariant() : q.Fields(0)->Value();
        q.Close();
        return v;
    };
    qint64 n = 0;
    try {
        if (firstValue(QStringLiteral("SELECT 1 FROM (%1) LIMIT 1 OFFSET %2").arg(inner).arg(kMaxRows - 1)).isNull())
            return;
        n = firstValue(QStringLiteral("SELECT COUNT(%1) FROM (%2)").arg(counted, inner)).toLongLong();
    } catch (const Exception&) {
        return;  // the note is a courtesy: a count that fails leaves the list open without it
    }
    QXFun::ShowPrompt(QStringLiteral("记录总数是：%1,\n\r实际显示记录数量是：261632。").arg(n));
}

void TQXQuery::EnableGrids(bool browsing) {
    for (TQXGridLink* g : {DBGride, DBNGride}) {
        if (!g || !g->GridWidget()) continue;
        if (g->GridWidget()->property("Tag").toInt() != 1) g->GridWidget()->setEnabled(browsing);
    }
}

void TQXQuery::SuspendColorSwitching() {
    if (QXDS) QXDS->ActiveColor = false;
}

void TQXQuery::ResumeColorSwitching() {
    if (QXDS) QXDS->ActiveColor = true;
}

void TQXQuery::FocusActiveControl() {
    if (!m_owner || ActiveControl.isEmpty()) return;
    QWidget* w = m_owner->findChild<QWidget*>(ActiveControl);
    if (!w || w->property("Tag").toInt() == 5) return;
    if (w->isEnabled()) w->setFocus(Qt::OtherFocusReason);
}

void TQXQuery::PaintActiveControl() {
    if (!m_owner || ActiveControl.isEmpty()) return;
    if (QWidget* w = m_owner->findChild<QWidget*>(ActiveControl)) SetPaletteColor(w, ColorOnFocus);
}

void TQXQuery::RefreshFooterSums() {
    if (!DBNGride || State() != db::DataSetState::Browse || !DBNGride->FooterSumsActive()) return;
    Bookmark b = GetBookmark();
    bool suspend = !InternalChange;
    if (suspend) DisableControls();
    m_opening = true;
    try {
        DBNGride->RecalculateFooterSums();
        if (BookmarkValid(b)) GotoBookmark(b);
    } catch (...) {
        m_opening = false;
        if (suspend) EnableControls();
        throw;
    }
    m_opening = false;
    if (suspend) EnableControls();
}

// ---- rights and status rules ----------------------------------------------------

void TQXQuery::CheckRight(bool granted) const {
    if (granted) return;
    QXFun::ShowPrompt(QStringLiteral("您没有该项操作的权限"));
    Abort();
}

bool TQXQuery::StatusRefused(const QString& status, const QStringList& editList, const QStringList& endList) {
    if (status.trimmed().isEmpty()) return false;
    if (!endList.isEmpty()) return endList.contains(status);
    if (!editList.isEmpty()) return !editList.contains(status);
    return false;
}

namespace {
QString StatusOf(TQXQuery* q) {
    db::Field* f = q->FindField(QStringLiteral("STATUS"));
    return f ? f->AsString() : QString();
}
[[noreturn]] void Refuse(const QString& text) {
    QXFun::ShowPrompt(text);
    Abort();
}

// Refuses an operation on a detail row by its master's status. The two
// lists word the message apart by their blanks, as users have seen them.
[[noreturn]] void RefuseByMaster(const QString& message, const QString& status, bool endList,
                                 const QString& withMessage, const QString& withoutMessage) {
    if (!message.isEmpty())
        Refuse(message + (endList ? QStringLiteral("的状态是 “") : QStringLiteral("的状态是 “ ")) + status +
               QStringLiteral(" ” , ") + withMessage);
    Refuse((endList ? QStringLiteral("主档纪录状态为：  “") + status + QStringLiteral(" ”  ")
                    : QStringLiteral("主档纪录状态为： “ ") + status + QStringLiteral(" ”")) +
           withoutMessage);
}

}  // namespace

void TQXQuery::MasterRules(const QString& withMessage, const QString& withoutMessage) {
    if (!QyMaster || !QyMaster->ActiveStatus) return;
    QString s = StatusOf(QyMaster);
    if (!StatusRefused(s, QyMaster->m_editList, QyMaster->m_endList)) return;
    RefuseByMaster(StatusMsg, s, !QyMaster->m_endList.isEmpty(), withMessage, withoutMessage);
}

void TQXQuery::MasterRulesForAdd() {
    if (!QyMaster) return;
    if (!QyMaster->Active() || QyMaster->IsEmpty())
        Refuse(QStringLiteral("主数据库页面没有数据纪录，从数据页面不能有新的纪录"));
    MasterRules(QStringLiteral("不能增加新的记录"), QStringLiteral("的从档不能增加新记录"));
}

void TQXQuery::StatusRulesForEdit() {
    if (ActiveStatus) {
        QString s = StatusOf(this);
        if (StatusRefused(s, m_editList, m_endList))
            Refuse(QStringLiteral("状态为： “ ") + s + QStringLiteral(" ”  ") + QStringLiteral("的记录不能编辑"));
    }
    MasterRules(QStringLiteral("不能修改记录"), QStringLiteral("的记录不能编辑"));
}

void TQXQuery::StatusRulesForDelete() {
    if (ActiveStatus && !LocalOnly && !InternalChange) {
        QString s = StatusOf(this);
        if (StatusRefused(s, m_editList, m_endList))
            Refuse(!m_endList.isEmpty()
                       ? QStringLiteral("状态为：  “ ") + s + QStringLiteral(" ”  ") + QStringLiteral(" 的记录不能删除")
                       : QStringLiteral("状态为： “ ") + s + QStringLiteral(" ”  ") + QStringLiteral(" 的记录不能删除"));
    }
    if (QyMaster && QyMaster->ActiveStatus) {
        QString s = StatusOf(QyMaster);
        if (!StatusRefused(s, QyMaster->m_editList, QyMaster->m_endList)) return;
        if (!StatusMsg.isEmpty()) Refuse(StatusMsg + QStringLiteral("的状态是 “ ") + s + QStringLiteral(" ” , 该记录不能删除"));
        Refuse(QStringLiteral("主档纪录状态为： “ ") + s + QStringLiteral(" ”  ") + QStringLiteral(" 的记录不能删除"));
    }
}

// ---- adding and editing -------------------------------------------------------

void TQXQuery::AppendRecord() {
    if (QXDS && !InternalChange && !LocalOnly) CheckRight(QXDS->RightAdd);
    if (InternalChange) SuspendColorSwitching();
    try {
        RefreshToday();
        RefreshRunValues();
        Append();
        for (TCheckData& c : m_checkData)
            for (TCheckFieldsData& f : c.Fields) f.OldValue.clear();
        EnableGrids(false);
        GenerateInsertValues();
    } catch (...) {
        if (Editing()) CancelRecord();
        Abort();
    }
}

void TQXQuery::TakeSnapshot() {
    m_snapshot.clear();
    for (int i = 0; i < FieldCount(); ++i) m_snapshot.append(Fields(i)->Value());
}

void TQXQuery::EditRecord() {
    if (QXDS && !InternalChange) CheckRight(QXDS->RightEdit);
    if (InternalChange) SuspendColorSwitching();
    RefreshToday();
    RefreshRunValues();
    Edit();
    if (!InternalChange) EnableGrids(false);
    TakeSnapshot();
    if (NotEdit) {
        NotEdit = false;
    } else {
        for (const TEditData& e : m_editData) {
            db::Field* f = FindField(e.FieldName);
            if (!f) continue;
            // The audit date is today's at the moment of the edit.
            QString value = e.Value;
            if (SameText(e.FieldName, QStringLiteral("EDIT_DATE")) && !value.isEmpty()) value = Today;
            if (SameText(e.FieldName, QStringLiteral("EDIT_NAME")) && !value.isEmpty()) value = UserName;
            f->SetAsString(value);
        }
    }
    if (!InternalChange) PaintActiveControl();
}

// ---- generated values ------------------------------------------------------------

bool TQXQuery::GenerateInsertValues() {
    for (TInsertData& rule : m_insertData) {
        if (!GenerateAutoValue(rule, false)) {
            QXFun::ShowError(QStringLiteral("数据插入错误"));
            return false;
        }
    }
    return true;
}

bool TQXQuery::GenerateInsertValue(const QString& fieldName) {
    for (TInsertData& rule : m_insertData)
        if (rule.FieldName == fieldName && GenerateAutoValue(rule, true)) return true;
    return false;
}

QString TQXQuery::NextTimeStamp(const QString& prefix, const QString& field) {
    QDateTime stamp = Now();
    stamp.setTime(QTime(stamp.time().hour(), stamp.time().minute(), stamp.time().second()));
    QDateTime& last = LastStamp();
    if (last.isValid() && stamp <= last) stamp = last.addSecs(1);
    bool checkTable = !m_tableName.isEmpty() && IsSqlName(m_tableName) && IsSqlName(field);
    for (int guard = 0;; ++guard) {
        QString value = prefix + stamp.toString(QStringLiteral("yyMMddHHmmss"));
        // Another installation or an earlier run may have used this second.
        if (!checkTable || guard > 100000 ||
            QXFun::GetString(DatabaseName(),
                             QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?").arg(m_tableName, field), {value})
                .isEmpty()) {
            last = stamp;
            return value;
        }
        stamp = stamp.addSecs(1);
    }
}

bool TQXQuery::GenerateAutoValue(TInsertData& rule, bool regenerate) {
    const QString kind = rule.Kind.toUpper();
    auto emptyValue = [&] {
        QXFun::ShowPrompt(rule.DisplayName + QStringLiteral("字段需插入的值是空的"));
        CancelRecord();
        return false;
    };
    if (kind == QLatin1String("A") || kind == QLatin1String("L") || kind == QLatin1String("B")) {
        if (regenerate) return false;
        if (kind != QLatin1String("B") && rule.Value.isEmpty()) return emptyValue();
        db::Field* f = FieldByName(rule.FieldName);
        if (kind == QLatin1String("A")) {
            QString v = rule.Value;
            // The audit values are taken when the row is added.
            if (SameText(rule.FieldName, QStringLiteral("CREATE_DATE"))) v = Today;
            else if (SameText(rule.FieldName, QStringLiteral("CREATE_NAME"))) v = UserName;
            f->SetAsString(v);
        } else if (kind == QLatin1String("L")) {
            bool yes = rule.Value == QStringLiteral("是");
            if (f->IsNumeric()) f->SetAsInteger(yes ? 1 : 0);
            else f->SetAsString(yes ? QStringLiteral("是") : QStringLiteral("否"));
        } else {
            if (!rule.SourceDataSet) return false;
            f->SetAsString(rule.SourceDataSet->FieldByName(rule.Value)->AsString());
        }
        return true;
    }
    if (kind == QLatin1String("T")) {
        db::Field* f = FieldByName(rule.FieldName);
        f->SetAsString(NextTimeStamp(rule.Prefix, rule.FieldName));
        return true;
    }
    if (kind != QLatin1String("C") && kind != QLatin1String("Y") && kind != QLatin1String("M") &&
        kind != QLatin1String("D"))
        return false;
    db::Field* f = FindField(rule.FieldName);
    if (!f) return true;
    if (m_tableName.trimmed().isEmpty()) {
        QXFun::ShowPrompt(objectName() + QStringLiteral("必须有一个表名"));
        return false;
    }
    if (kind == QLatin1String("D") && DayKey.isEmpty()) {
        QXFun::ShowPrompt(QStringLiteral("没有Day值"));
        return false;
    }
    if (!IsSqlName(m_tableName) || !IsSqlName(rule.FieldName))
        throw EDatabaseError(QStringLiteral("Invalid table or column name"));

    const QString& p = rule.Prefix;
    const int L = static_cast<int>(p.size());
    QString key;
    if (kind == QLatin1String("Y")) key = YearMonth.left(4);
    else if (kind == QLatin1String("M")) key = YearMonth;
    else if (kind == QLatin1String("D")) key = DayKey;
    const int w = static_cast<int>(key.size());
    const int d = rule.Digits;
    const int s = kind == QLatin1String("C") ? d : d - w;
    const QString& col = rule.FieldName;

    QString sql;
    QVariantList params;
    QStringList where;
    if (kind == QLatin1String("C") && d > 0) {
        sql = QStringLiteral("SELECT MAX(substr(%1, %2, %3)) FROM %4").arg(col).arg(L + 1).arg(d).arg(m_tableName);
    } else if (kind == QLatin1String("C")) {
        // Counted as numbers after the prefix: a text column's MAX would be
        // lexical ("9" > "10") and a prefix would read as 0.
        sql = QStringLiteral("SELECT MAX(CAST(substr(%1, %2) AS INTEGER)) FROM %3").arg(col).arg(L + 1).arg(m_tableName);
    } else {
        sql = QStringLiteral("SELECT MAX(substr(%1, %2, %3)) FROM %4").arg(col).arg(L + w + 1).arg(d).arg(m_tableName);
        where << QStringLiteral("substr(%1, %2, %3) = ?").arg(col).arg(L + 1).arg(w);
        params << key;
    }
    if (d > 0 && s > 0) {
        // Only values whose counted part is exactly s digits count: a typed
        // "A0001" would read as the largest and "123" push the numbering on.
        where << QStringLiteral("substr(%1, %2) GLOB ?").arg(col).arg(L + w + 1);
        params << QStringLiteral("[0-9]").repeated(s);
    }
    if (L > 0) {
        where.prepend(QStringLiteral("substr(%1, 1, %2) = ?").arg(col).arg(L));
        params.prepend(p);
    }
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    if (!rule.Condition.empty()) {
        sql += (sql.contains(QLatin1String("WHERE")) ? QStringLiteral(" AND ") : QStringLiteral(" WHERE ")) +
               rule.Condition.text;
        params += rule.Condition.params;
    }

    QString maxText = QXFun::GetString(DatabaseName(), sql, params);
    QString next;
    if (kind == QLatin1String("C") && d == 0) {
        qint64 n = std::llround(QXFun::MoneyTextToFloat(maxText)) + 1;
        // Never hand out a value that is taken.
        for (int guard = 0; guard < 1000; ++guard) {
            QString candidate = p + QString::number(n);
            QVariantList takenParams{f->IsNumeric() ? QVariant(n) : QVariant(candidate)};
            takenParams += rule.Condition.params;
            QString taken = QXFun::GetString(
                DatabaseName(),
                QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?%3")
                    .arg(m_tableName, col,
                         rule.Condition.empty() ? QString() : QStringLiteral(" AND ") + rule.Condition.text),
                takenParams);
            if (taken.isEmpty()) break;
            ++n;
        }
        next = QString::number(n);
    } else {
        if (s <= 0) return emptyValue();
        QString head = (maxText + QStringLiteral("000000000")).left(s);
        qint64 n = std::llround(QXFun::MoneyTextToFloat(head)) + 1;
        if (maxText.isEmpty()) n = 1;
        QString digits = QString::number(n);
        if (digits.size() > s) {
            // A wrap-around would hand out an old number again.
            QXFun::ShowPrompt(rule.DisplayName + QStringLiteral("字段的编号已经用完,不能再生成新的编号"));
            CancelRecord();
            return false;
        }
        next = QString(s - digits.size(), QLatin1Char('0')) + digits;
    }
    if (next.isEmpty()) return emptyValue();
    f->SetAsString(p + key + next);
    return true;
}

// ---- saving ------------------------------------------------------------------

void TQXQuery::FocusFieldControl(const QString& fieldName) {
    if (!m_owner) return;
    const QList<db::FieldDataLink*> links = m_owner->findChildren<db::FieldDataLink*>();
    for (db::FieldDataLink* link : links) {
        auto* control = qobject_cast<QWidget*>(link->parent());
        if (!control || !link->GetDataSource() || link->GetDataSource()->GetDataSet() != this) continue;
        if (!SameText(link->FieldName(), fieldName)) continue;
        int tag = control->property("Tag").toInt();
        if (tag != 0 && tag != 2 && tag != 500 && tag != 502) continue;
        if (control->isEnabled()) control->setFocus(Qt::OtherFocusReason);
        return;
    }
}

namespace {
void Focus(QWidget* w) {
    if (w && w->isEnabled()) w->setFocus(Qt::OtherFocusReason);
}
}  // namespace

TSqlCondition TQXQuery::BuildCheckWhere(const TCheckData& check, bool isNew, bool& changed) const {
    changed = false;
    TSqlCondition c;
    if (!FindField(check.TriggerField)) return c;
    QStringList conditions;
    for (const TCheckFieldsData& cf : check.Fields) {
        if (cf.FieldName.isEmpty() || cf.ColumnName.isEmpty()) continue;
        db::Field* f = FindField(cf.FieldName);
        if (!f) continue;
        QString text = f->AsString();
        if (isNew || text != cf.OldValue) changed = true;
        QString value = cf.FixedValue.isEmpty() ? text : cf.FixedValue;
        if (cf.FixedValue.isEmpty() && text.isEmpty() && check.SkipWhenEmpty) return TSqlCondition();
        if (!IsSqlName(cf.ColumnName)) return TSqlCondition();
        const QString kind = cf.FieldKind.toUpper();
        if (value.isEmpty()) {
            conditions << cf.ColumnName + QStringLiteral(" IS NULL");
            continue;
        }
        conditions << cf.ColumnName + QStringLiteral(" = ?");
        if (kind == QLatin1String("N")) {
            c.params << QXFun::MoneyTextToFloat(value);
        } else if (kind == QLatin1String("D")) {
            QDate d;
            c.params << (QXFun::TryParseDate(value, d) ? d.toString(QStringLiteral("yyyy-MM-dd")) : value);
        } else {
            c.params << value;
        }
    }
    c.text = check.SelectText + conditions.join(QStringLiteral(" and ")) + check.ExtraCondition.text;
    c.params += check.ExtraCondition.params;
    return c;
}

bool TQXQuery::CheckValues() {
    // Every field test, in description order.
    for (const TFieldsData& d : m_fieldsData) {
        db::Field* f = FindField(d.FieldName);
        if (!f || d.FieldName.isEmpty()) continue;
        QString text = f->AsString();
        QString failure;
        if (d.Required && text.isEmpty()) {
            bool shown = false;
            if (auto* e = qobject_cast<QLineEdit*>(d.EditControl)) shown = !e->text().isEmpty();
            else if (d.EditControl) shown = !d.EditControl->property("text").toString().isEmpty();
            if (!shown) failure = d.DisplayName + QStringLiteral("必须有一个值");
        } else if (d.FieldKind == QLatin1String("N") && !text.trimmed().isEmpty()) {
            bool ok = false;
            text.trimmed().toDouble(&ok);
            if (!ok) failure = d.DisplayName + QStringLiteral("是错误的数据");
        } else if (d.FieldKind == QLatin1String("D") && !text.trimmed().isEmpty()) {
            QDate date;
            if (QXFun::TryParseDate(text.trimmed(), date))
                f->SetAsString(date.toString(QStringLiteral("yyyy-MM-dd")));
            else
                failure = d.DisplayName + QStringLiteral("是错误的数据");
        }
        if (!failure.isEmpty()) {
            QXFun::ShowPrompt(failure);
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
        if (check.FailWhenFound && !isNew && !changed) continue;
        auto run = [&](const TSqlCondition& w, QVariant& firstRow) -> bool {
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
        bool failing = check.FailWhenFound ? found : !found;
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
            for (int k = 0; k < names.size() && k < row.size(); ++k) {
                db::Field* target = FindField(names[k].trimmed());
                if (target) target->SetAsString(row[k].toString());
            }
        }
    }
    return true;
}

TSqlCondition TQXQuery::BuildKeyWhere(bool isNew) {
    TSqlCondition key;
    db::UpdateSql* window = UpdateObject();
    if (!window) return key;
    for (db::UpdateKind k : {db::UpdateKind::Modify, db::UpdateKind::Insert, db::UpdateKind::Delete}) {
        QStringList lines = window->SQL(k);
        if (UpDateTable && !lines.isEmpty() && !m_tableName.isEmpty()) {
            QString lower = lines[0].toLower();
            if (lower.contains(QLatin1String("insert into"))) lines[0] = QStringLiteral("insert into ") + m_tableName + QLatin1Char(' ');
            else if (lower.contains(QLatin1String("update"))) lines[0] = QStringLiteral("update ") + m_tableName + QLatin1Char(' ');
            else if (lower.contains(QLatin1String("delete from"))) lines[0] = QStringLiteral("delete from ") + m_tableName + QLatin1Char(' ');
        }
        m_innerUpdate->SQL(k) = lines;
    }
    QString modify;
    for (const QString& line : m_innerUpdate->ModifySQL) modify += QLatin1Char(' ') + line;
    modify = modify.toUpper();
    qsizetype set = modify.indexOf(QLatin1String(" SET "));
    qsizetype where = set >= 0 ? modify.indexOf(QLatin1String(" WHERE "), set) : -1;
    if (where < 0) return key;
    QString rest = modify.mid(where + 7);
    QStringList parts;
    qsizetype pos = 0;
    while (pos < rest.size()) {
        qsizetype eq = rest.indexOf(QLatin1Char('='), pos);
        if (eq < 0) break;
        QString column = rest.mid(pos, eq - pos).trimmed();
        while (column.startsWith(QLatin1Char('('))) column = column.mid(1).trimmed();
        db::Field* f = FindColumnField(column);
        if (!f || !IsSqlName(column)) return TSqlCondition();
        // The condition reads the one table written, whatever the statement
        // called it.
        column = db::UnqualifiedName(column);
        QVariant v = isNew || m_snapshot.size() != FieldCount() ? f->Value() : m_snapshot.value(f->Index());
        v = TypedValue(f, v);
        if (v.isNull()) {
            parts << column + QStringLiteral(" IS NULL");
        } else {
            parts << column + QStringLiteral(" = ?");
            key.params << v;
        }
        qsizetype andAt = rest.indexOf(QLatin1String(" AND "), eq);
        qsizetype orAt = rest.indexOf(QLatin1String(" OR "), eq);
        if (andAt >= 0) pos = andAt + 5;
        else if (orAt >= 0) pos = orAt + 4;
        else break;
    }
    key.text = parts.join(QStringLiteral(" AND "));
    return key;
}

void TQXQuery::LocallyOnly(const std::function<void()>& change) {
    // Without its update object the dataset changes its cache and writes
    // nothing through to the table.
    db::UpdateSql* keep = UpdateObject();
    SetUpdateObject(nullptr);
    try {
        change();
    } catch (...) {
        SetUpdateObject(keep);
        throw;
    }
    SetUpdateObject(keep);
}

void TQXQuery::PostLocally() {
    // The row is stored already: keep it in the window's cache only, and do
    // not run the window's before-post handler a second time.
    m_skipWindowBeforePost = true;
    try {
        LocallyOnly([this] { Post(); });
    } catch (...) {
        m_skipWindowBeforePost = false;
        throw;
    }
    m_skipWindowBeforePost = false;
    CommitUpdates();
}

QString TQXQuery::WriteTable() const {
    if (!m_tableName.isEmpty()) return m_tableName;
    static const QRegularExpression re(QStringLiteral("^\\s*update\\s+([A-Za-z_][A-Za-z0-9_]*)(\\s|$)"),
                                       QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(m_innerUpdate->ModifySQL.join(QLatin1Char(' ')));
    return m.hasMatch() ? m.captured(1) : QString();
}

bool TQXQuery::ReadStoredRow(db::DataSet& stored, const QString& table, const TSqlCondition& key, bool compare) {
    stored.SetDatabaseName(DatabaseName());
    stored.SetUseMainConnection(true);
    stored.SetSQLText(QStringLiteral("SELECT * FROM ") + table + QStringLiteral("  WHERE ") + key.text);
    stored.SetParams(key.params);
    stored.Open();
    if (stored.IsEmpty()) return false;
    if (!compare || m_snapshot.size() != FieldCount()) return true;
    for (const db::Field* f : stored.FieldList()) {
        const db::Field* mine = FindField(f->FieldName());
        if (mine && !StillAsRead(mine, m_snapshot.value(mine->Index()), f))
            throw db::EDBEngineError::Make(db::EngineCodes::kRecordChanged, 42, 11,
                                           QStringLiteral("Record changed by another user"));
    }
    return true;
}

bool TQXQuery::RunWrite(db::Database& database, const std::function<void()>& body) {
    QString refusal;
    {
        const QScopedValueRollback<bool> writing(m_inWrite, true);
        try {
            db::Transaction t(database);
            body();
            t.commit();
            return true;
        } catch (const DeferredPrompt& p) {
            refusal = p.prompt;  // rolled back: the transaction is gone by now
        }
    }
    QXFun::ShowPrompt(refusal);
    return false;
}

void TQXQuery::RefuseWrite(const QString& prompt) {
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
        write();
        return true;
    }
    // The window's before-post may refuse with a prompt: it runs before the
    // transaction begins, and not again inside the post.
    if (m_windowBeforePost) m_windowBeforePost(*this);
    const QScopedValueRollback<bool> ranBeforePost(m_skipWindowBeforePost, true);
    return RunWrite(*database, [&] {
        db::DataSet stored;
        if (!ReadStoredRow(stored, table, key, true)) {
            if (InternalChange) CancelRecord();
            RefuseWrite(QString::fromUtf8(kDeletedMeanwhile));
        }
        stored.Close();
        write();
    });
}

bool TQXQuery::SaveBySql(const TSqlCondition& key, bool changed) {
    if (m_windowBeforePost) m_windowBeforePost(*this);
    m_savedBySql = true;
    db::Database* database = db::Database::Find(DatabaseName());
    if (!database) throw EDatabaseError(QStringLiteral("Database '%1' not found").arg(DatabaseName()));
    if (!IsSqlName(m_tableName)) throw EDatabaseError(QStringLiteral("Invalid table name"));
    try {
        return RunWrite(*database, [&] {
            db::DataSet inner;
            const bool found = ReadStoredRow(inner, m_tableName, key, changed);
            if (found && !changed)  // a new row whose key is stored already: never overwrite it
                throw db::EDBEngineError::Make(db::EngineCodes::kKeyViolation, 38, 1, QStringLiteral("Key violation"));
            if (!found && changed) {
                if (InternalChange) CancelRecord();
                RefuseWrite(QString::fromUtf8(kDeletedMeanwhile));
            }
            const QList<db::Field*> innerFields = inner.FieldList();
            QVariantList values, old;
            for (db::Field* stored : innerFields) {
                db::Field* mine = FindField(stored->FieldName());
                const QVariant storedValue = found ? stored->Value() : QVariant();
                old << storedValue;
                // A column this edit left alone keeps its stored bytes.
                values << (mine && (!changed || mine->Changed()) ? stored->Coerce(mine->Value()) : storedValue);
            }
            m_innerUpdate->Apply(*database, changed ? db::UpdateKind::Modify : db::UpdateKind::Insert, innerFields,
                                 values, old);
            inner.Close();
            if (!changed) {
                db::DataSet again;
                if (!ReadStoredRow(again, m_tableName, BuildKeyWhere(true), false))
                    RefuseWrite(QStringLiteral("数据保存过程发生错误,可能数据库索引已损坏，请先修复损坏的数据库索引"));
            }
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
    if (InternalChange) SuspendColorSwitching();
    else if (!CheckValues()) Abort();
    const bool isNew = State() == db::DataSetState::Insert;
    TSqlCondition key = BuildKeyWhere(isNew);
    const auto postAndApply = [this] {
        Post();
        ApplyUpdates();
    };
    if (!CachedUpdates() || LocalOnly) {
        if (LocalOnly) LocallyOnly([this] { Post(); });
        else if (!WriteAgainstStoredRow(key, isNew, [this] { Post(); })) return;
        Done = true;
    } else if (SqlType == urStandard || SqlSave) {
        if (SqlType != urStandard && (m_tableName.isEmpty() || key.empty())) {
            QXFun::ShowPrompt(QStringLiteral("没有TableName或LSQLEND"));
            Abort();
        }
        if (!m_tableName.isEmpty() && !key.empty()) {
            if (!SaveBySql(key, !isNew)) return;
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
    EnableGrids(true);
    ResumeColorSwitching();
    RefreshFooterSums();
    InternalChange = false;
    LocalOnly = false;
    m_acceptedQuestion.clear();
}

// ---- deleting, cancelling, verifying ---------------------------------------

bool TQXQuery::DeleteDetail(const QVariant& keyValue) {
    if (DetailTable.isEmpty()) return true;
    if (QyDetail) QyDetail->CloseQuery();
    if (KeyValue.isEmpty() || !FindField(KeyValue)) RefuseWrite(QStringLiteral("没有KeyValue 属性"));
    bool ok = IsSqlName(DetailTable) && IsSqlName(KeyValue) &&
              QXFun::ExecSql(DatabaseName(),
                             QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(DetailTable, KeyValue), {keyValue});
    if (!ok) RefuseWrite(DetailDError + QStringLiteral("删除过程发生错误"));
    return true;
}

bool TQXQuery::DeleteBySql(const TSqlCondition& key) {
    db::Database* database = db::Database::Find(DatabaseName());
    try {
        if (!database || !IsSqlName(m_tableName)) throw EDatabaseError(QStringLiteral("Invalid table name"));
        QSqlDatabase connection = database->Connection();
        // One row goes: a key that finds more is no key of this row.
        db::RequireOneRow(db::ExecBound(
            connection, QStringLiteral("DELETE FROM ") + m_tableName + QStringLiteral("  WHERE ") + key.text,
            key.params));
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
    SkipDeleteQuestion = false;
    TakeSnapshot();
    TSqlCondition key = BuildKeyWhere(false);
    // The detail key is checked before anything is deleted.
    QVariant keyValue;
    if (!DetailTable.isEmpty()) {
        if (KeyValue.isEmpty() || !FindField(KeyValue)) {
            QXFun::ShowPrompt(QStringLiteral("没有KeyValue 属性"));
            Abort();
        }
        keyValue = TypedValue(FieldByName(KeyValue), FieldByName(KeyValue)->Value());
    }
    db::Database* database = db::Database::Find(DatabaseName());
    if (!database) throw EDatabaseError(QStringLiteral("Database '%1' not found").arg(DatabaseName()));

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
    const bool throughUpdateObject = !LocalOnly && CachedUpdates() && !(bySql && (!server || SqlSave));
    const bool throughSql = !LocalOnly && CachedUpdates() && !throughUpdateObject;
    if (throughUpdateObject && !UpdateObject())
        throw EDatabaseError(QStringLiteral("%1: No update object").arg(objectName()));
    // The window's own before-delete runs first, so its refusal deletes
    // nothing; the stored deletes commit together before the row leaves.
    auto windowBeforeDelete = BeforeDelete;
    if (windowBeforeDelete) windowBeforeDelete(*this);
    // A row that another seat changed or deleted after this one read it is
    // not deleted from a stale view.
    const QString table = WriteTable();
    const bool compare = !LocalOnly && !key.empty() && IsSqlName(table);
    BeforeDelete = nullptr;
    bool written = false;
    try {
        written = RunWrite(*database, [&] {
            if (compare) {
                db::DataSet stored;
                if (!ReadStoredRow(stored, table, key, true)) RefuseWrite(QString::fromUtf8(kDeletedMeanwhile));
            }
            DeleteDetail(keyValue);
            if (LocalOnly) return;
            if (!CachedUpdates()) {
                Delete();  // a live update object writes the delete
            } else if (!throughUpdateObject) {
                DeleteBySql(key);
            } else {
                QVariantList values;
                for (int i = 0; i < FieldCount(); ++i) values << Fields(i)->Value();
                UpdateObject()->Apply(*database, db::UpdateKind::Delete, FieldList(), values, values);
            }
        });
        if (written && (LocalOnly || CachedUpdates())) removeLocally();
    } catch (...) {
        BeforeDelete = windowBeforeDelete;
        if (!LocalOnly && CachedUpdates()) CancelRecord();
        throw;
    }
    BeforeDelete = windowBeforeDelete;
    if (!written) {
        if (!LocalOnly && CachedUpdates()) CancelRecord();
        Abort();
    }
    // A delete through SQL finishes as a cancel does: colour switching
    // back on, grids enabled, footer sums recounted without the row.
    if (throughSql) CancelRecord();
    InternalChange = false;
    LocalOnly = false;
    Done = true;
}

void TQXQuery::CancelRecord() {
    if ((SqlType != urStandard && !SqlSave) || (LocalOnly && SqlSave)) CancelUpdates();
    Cancel();
    EnableGrids(true);
    ResumeColorSwitching();
    RefreshFooterSums();
    InternalChange = false;
    LocalOnly = false;
}

void TQXQuery::VerifyRecord(const QString& status) {
    if (!Active() || IsEmpty()) return;
    if (QXDS) CheckRight(QXDS->RightCheck);
    InternalChange = true;
    try {
        EditRecord();
        FieldByName(QStringLiteral("STATUS"))->SetAsString(status);
        FieldByName(QStringLiteral("VERIFY_NAME"))->SetAsString(UserName);
        FieldByName(QStringLiteral("VERIFY_DATE"))->SetAsString(Today);
        if (SqlType == urSql_Server && CachedUpdates() && LocalOnly) {
            Post();
            ApplyUpdates();
        } else {
            SaveRecord();
        }
    } catch (...) {
        InternalChange = false;
        if (Editing()) CancelRecord();
        throw;
    }
    InternalChange = false;
    if (Editing()) CancelRecord();
}

void TQXQuery::PrintRecords(const std::function<void()>& report) {
    if (QXDS) CheckRight(QXDS->RightPrint);
    report();
}
