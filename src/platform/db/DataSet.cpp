/*
 * Runs an SQLite query and offers its result as a scrollable, editable list of rows with typed
 * fields. Open prepares the statement, builds the fields from the first row and lets a timer read
 * the rest in slices; m_rows holds the bookmarks of the rows read, m_fetched how many of them
 * callers have been shown. Field reads and writes through the dataset: m_buffer while a row is
 * edited, else m_changed or, for untouched rows, m_store. Post and Delete write through the update
 * object at once or, with cached updates, record the change for ApplyUpdates or CancelUpdates.
 * Moving needs an open dataset and first posts a row being edited.
 */
#include "DataSet.h"

#include "DisplayFormat.h"

#include "../DateText.h"
#include "../Money.h"
#include "../PlainNumber.h"

#include <QCoreApplication>
#include <QScopeGuard>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace db {

namespace {

// Date texts a date field accepts when set from text; the core replaces it
// with the program's own date reader (separator, two-digit years).
bool DefaultDateParser(const QString& text, QDate& date) {
    // As the pattern "^\s*(\d{4})-(\d{1,2})-(\d{1,2})\s*$" reads it.
    int year = 0, yearDigits = 0, month = 0, day = 0;
    if (!ReadDateParts(text, u"-", 4, 4, year, yearDigits, month, day)) return false;
    // The parts are only digits so far; QDate rejects a day that does not exist, such as
    // 2023-02-30. The caller's date is written on success alone.
    QDate d(year, month, day);
    if (!d.isValid()) return false;
    date = d;
    return true;
}

// "yyyy-MM-dd" as QDate::toString writes it, without its format parser for
// the years 1 to 9999; others the general way.
QString IsoDateText(const QDate& d) {
    const int year = d.year();
    if (!d.isValid() || year < 1 || year > 9999) return d.toString(QStringLiteral("yyyy-MM-dd"));
    char16_t text[10];
    // Fills the digits from the last to the first, so short values get leading zeros: put(5, 7, 2)
    // writes '7' at index 6, then '0' at index 5.
    auto put = [&text](int at, int value, int digits) {
        for (int i = digits - 1; i >= 0; --i, value /= 10) text[at + i] = char16_t(u'0' + value % 10);
    };
    put(0, year, 4);
    text[4] = u'-';
    put(5, d.month(), 2);
    text[7] = u'-';
    put(8, d.day(), 2);
    return QString(reinterpret_cast<const QChar*>(text), 10);
}

// One reader shared by every field, kept as a function's static so it exists at its first use
// whatever the order of initialisation. SetDateParser replaces it through the returned reference.
std::function<bool(const QString&, QDate&)>& DateParser() {
    static std::function<bool(const QString&, QDate&)> p = DefaultDateParser;
    return p;
}

// The first matching word decides, so the order of the tests matters: DATETIME is a Date,
// VARCHAR(40) a String, DECIMAL(10,2) a Float. Without a declared type, as for an expression
// column, the storage class of the first value decides, and a NULL there gives String.
FieldType TypeFromDecl(const char* decl, int storage) {
    if (!decl) {
        switch (storage) {
        case SQLITE_INTEGER: return FieldType::Integer;
        case SQLITE_FLOAT: return FieldType::Float;
        case SQLITE_BLOB: return FieldType::Blob;
        default: return FieldType::String;
        }
    }
    QByteArray d = QByteArray(decl).toUpper();
    if (d.contains("DATE")) return FieldType::Date;
    if (d.contains("INT")) return FieldType::Integer;
    if (d.contains("CHAR") || d.contains("CLOB") || d.contains("TEXT")) return FieldType::String;
    if (d.contains("BLOB")) return FieldType::Blob;
    if (d.contains("REAL") || d.contains("FLOA") || d.contains("DOUB") || d.contains("NUM") || d.contains("DEC"))
        return FieldType::Float;
    return FieldType::String;
}

// Fifteen significant digits hide the binary remainder of a sum: 0.1 + 0.2 gives "0.3". A result
// with an exponent, such as 1e+15, is written again by FormatFloat with an empty format.
QString FloatText(double v) {
    QString s = QString::number(v, 'g', 15);
    if (s.contains(QLatin1Char('e'))) s = FormatFloat(QString(), v);
    return s;
}

bool IsBlank(const QVariant& v) { return v.isNull() || !v.isValid(); }

bool IsWordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

// Where the SET list of an UPDATE stands in its text, outside quotes and
// brackets: from just after SET to WHERE (or the end), with the commas
// that part its assignments. False for a text without one.
struct SetList {
    qsizetype begin = -1;
    qsizetype end = -1;
    QList<qsizetype> commas;
};

// Walks the text once, tracking the open quote and the bracket depth, so commas and WHERE inside a
// string, a quoted name or a subquery are passed over.
bool FindSetList(const QString& sql, SetList& list) {
    int depth = 0;
    QChar close;  // what ends the quoted name or text being read
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (!close.isNull()) {
            // A doubled quote inside a text needs no case of its own: the first closes it and the
            // second opens it again at once.
            if (c == close) close = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            close = c;
        } else if (c == QLatin1Char('[')) {
            close = QLatin1Char(']');
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            --depth;
        } else if (depth == 0 && c == QLatin1Char(',')) {
            // Commas before SET part no assignments and are ignored.
            if (list.begin >= 0) list.commas << i;
        } else if (depth == 0 && IsWordChar(c) && (i == 0 || !(IsWordChar(sql[i - 1]) || sql[i - 1] == QLatin1Char(':')))) {
            // Only the start of a word gets here, and a word after a colon does not, so a
            // parameter named :SET or :WHERE is not taken for the keyword.
            qsizetype j = i;
            while (j < sql.size() && IsWordChar(sql[j])) ++j;
            const QStringView word = QStringView(sql).mid(i, j - i);
            if (list.begin < 0 && word.compare(QLatin1String("SET"), Qt::CaseInsensitive) == 0) {
                list.begin = j;
            } else if (list.begin >= 0 && word.compare(QLatin1String("WHERE"), Qt::CaseInsensitive) == 0) {
                list.end = i;
                return true;
            }
            // Goes on behind the whole word; the loop's ++i makes up for the 1 taken off.
            i = j - 1;
        }
    }
    list.end = sql.size();
    return list.begin >= 0;
}

}  // namespace

// Two blanks are equal, a blank and a value are not. Values of different types count as different
// even when the numbers agree (integer 1 and double 1.0), which at worst writes a column that did
// not need it.
bool SameValue(const QVariant& a, const QVariant& b) {
    if (IsBlank(a) || IsBlank(b)) return IsBlank(a) == IsBlank(b);
    if (a.metaType() != b.metaType()) return false;
    if (a.metaType() == QMetaType::fromType<StoredText>()) return a.value<StoredText>() == b.value<StoredText>();
    return a == b;
}

// "T.NAME" gives "NAME"; a name without a dot comes back whole.
QString UnqualifiedName(const QString& column) {
    const qsizetype dot = column.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? column : column.mid(dot + 1);
}

// A row write has to hit exactly one row. Throwing here makes ApplyRow leave before its commit, so
// a statement that changed several rows does not keep them.
void RequireOneRow(int changed) {
    if (changed == 1) return;
    throw EDBEngineError::Make(EngineCodes::kRecordChanged, 42, 11,
                               changed == 0 ? QStringLiteral("Record changed or deleted by another user")
                                            : QStringLiteral("More than one record has the key of the row"));
}

// With no assignment left one column is set to itself, so the statement
// still finds its row and counts it.
QString ChangedColumnsOnly(const QString& sql, const QList<Field*>& fields, const QVariantList& values,
                           const QVariantList& oldValues) {
    // For "UPDATE T SET A = :A, B = :B WHERE ID = :OLD_ID" with A unchanged, the bounds are the
    // end of SET, the comma and the start of WHERE. They enclose two assignments, only the second
    // is kept, and the result is "UPDATE T SET B = :B WHERE ID = :OLD_ID".
    SetList list;
    if (!FindSetList(sql, list)) return sql;
    QList<qsizetype> bounds{list.begin};
    bounds += list.commas;
    bounds << list.end;
    QStringList kept;
    QString firstColumn;
    for (qsizetype k = 0; k + 1 < bounds.size(); ++k) {
        // Every bound but the first is a comma, which is stepped over.
        const qsizetype from = bounds[k] + (k == 0 ? 0 : 1);
        const QString assignment = sql.mid(from, bounds[k + 1] - from).trimmed();
        const qsizetype eq = assignment.indexOf(QLatin1Char('='));
        const QString column = assignment.left(eq).trimmed();
        const QString value = assignment.mid(eq + 1).trimmed();
        if (k == 0) firstColumn = column;
        bool unchanged = false;
        // Only the plain form "COLUMN = :COLUMN" may be left out. An expression, a literal or a
        // parameter of another name stays, since comparing the field's two values says nothing
        // about what it would write.
        if (eq > 0 && value.startsWith(QLatin1Char(':')) &&
            UnqualifiedName(column).compare(QStringView(value).mid(1), Qt::CaseInsensitive) == 0) {
            for (Field* f : fields)
                if (f->FieldName().compare(QStringView(value).mid(1), Qt::CaseInsensitive) == 0)
                    unchanged = SameValue(values.value(f->Index()), oldValues.value(f->Index()));
        }
        if (!unchanged) kept << assignment;
    }
    // Nothing was dropped, so the text goes back exactly as it was written.
    if (kept.size() == bounds.size() - 1) return sql;
    if (kept.isEmpty()) kept << firstColumn + QStringLiteral(" = ") + firstColumn;
    return sql.left(list.begin) + QLatin1Char(' ') + kept.join(QStringLiteral(", ")) + QLatin1Char(' ') +
           sql.mid(list.end);
}

// Finds the value for a statement parameter by field name: ID takes the new value, OLD_ID the
// value of ID before the change. A name that matches no field yields an invalid QVariant.
QVariant RowParamValue(QStringView name, const QList<Field*>& fields, const QVariantList& values,
                       const QVariantList& oldValues) {
    bool old = false;
    // The prefix is cut off before the fields are searched, so a column whose own name starts with
    // OLD_ is not found under that full name.
    if (name.startsWith(QLatin1String("OLD_"), Qt::CaseInsensitive)) {
        old = true;
        name = name.mid(4);
    }
    // Names are mostly written as the columns are: the exact match is
    // the cheap test, tried over all before the one without case.
    for (Field* f : fields)
        if (f->FieldName() == name) return (old ? oldValues : values).value(f->Index());
    for (Field* f : fields)
        if (f->FieldName().compare(name, Qt::CaseInsensitive) == 0) return (old ? oldValues : values).value(f->Index());
    return QVariant();
}

// An empty function brings the default reader back, so DateParser can be called without a test.
void SetDateParser(std::function<bool(const QString&, QDate&)> parser) {
    DateParser() = parser ? std::move(parser) : DefaultDateParser;
}

// ---- Field -------------------------------------------------------------------

Field::Field(DataSet* owner, int index, QString name, FieldType type, int size)
    : m_owner(owner), m_index(index), m_name(std::move(name)), m_type(type), m_size(size),
      m_money(type == FieldType::Float && m_name.endsWith(QLatin1String("_MONEY"), Qt::CaseInsensitive)) {
    // A string field takes its declared length, or 20 where the declaration gives none; the other
    // types have fixed widths.
    switch (type) {
    case FieldType::String: m_displayWidth = size > 0 ? size : 20; break;
    case FieldType::Integer: m_displayWidth = 11; break;
    case FieldType::Float: m_displayWidth = 10; break;
    case FieldType::Date: m_displayWidth = 10; break;
    case FieldType::Blob: m_displayWidth = 10; break;
    }
}

QVariant Field::Value() const { return m_owner->CurrentValue(m_index); }
QVariant Field::OldValue() const { return m_owner->CurrentOldValue(m_index); }
bool Field::IsNull() const { return IsBlank(Value()); }
// Coerce runs first, so a text that cannot be converted throws before the edit buffer is touched.
void Field::SetValue(const QVariant& v) { m_owner->SetCurrentValue(m_index, Coerce(v)); }

// Last check for a number on its way into a float field: infinities and NaN are refused and money
// is rounded. Where nothing has to change, the variant passed as given is returned instead of a
// new one.
QVariant Field::FloatValue(double d, const QVariant& given) const {
    if (!std::isfinite(d)) throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(d));
    if (!m_money) return given.isValid() ? given : QVariant(d);
    // Money is written with two decimals, rounded on its decimal digits.
    const std::string digits = MoneyDecimal::ShortestText(d);
    // The length from the point onwards includes the point, so up to 3 means at most two decimals:
    // "12.34" gives 5 - 2 = 3 and stays, "12.345" gives 6 - 2 = 4 and is rounded. A text with an
    // exponent is rounded too.
    const size_t point = digits.find('.');
    if (digits.find('e') == std::string::npos && (point == std::string::npos || digits.size() - point <= 3))
        return given.isValid() ? given : QVariant(d);
    return QVariant(MoneyDecimal::Round(digits, 2, RoundRule::Ordinary).toDouble());
}

// Brings a value to the one form its field type keeps: trimmed text, qlonglong, double, ISO date
// text or bytes. Blanks become an invalid QVariant, and text that cannot be read as the type
// throws EConvertError.
QVariant Field::Coerce(const QVariant& v) const {
    if (IsBlank(v)) return QVariant();
    // A value in the form this field keeps already comes back as it is (a
    // save coerces every value a second time, to the stored columns).
    switch (m_type) {
    case FieldType::String:
        if (v.typeId() == QMetaType::QString) {
            const QString* s = static_cast<const QString*>(v.constData());
            // Only a text that is not empty and has no trailing blank is already in its kept form;
            // the others go on to the trimming below.
            if (!s->isEmpty() && !s->back().isSpace()) return v;
        }
        break;
    case FieldType::Integer:
        if (v.typeId() == QMetaType::LongLong) return v;
        break;
    case FieldType::Float:
        // Even a ready double passes through FloatValue, because it may be infinite or be money
        // with too many decimals.
        if (v.typeId() == QMetaType::Double) return FloatValue(*static_cast<const double*>(v.constData()), v);
        break;
    default:
        break;
    }
    bool textual = v.typeId() == QMetaType::QString;
    QString text = textual ? v.toString() : QString();
    switch (m_type) {
    case FieldType::String: {
        // The tables keep no trailing blanks, and an empty text is no value.
        QString s = v.toString();
        qsizetype n = s.size();
        while (n > 0 && s[n - 1].isSpace()) --n;
        s.truncate(n);
        return s.isEmpty() ? QVariant() : QVariant(s);
    }
    case FieldType::Integer: {
        if (!textual) {
            // Halves are rounded away from zero: 2.5 becomes 3 and -2.5 becomes -3. Text such as
            // "2.5" is not rounded but refused further down.
            if (v.typeId() == QMetaType::Double) return QVariant(static_cast<qlonglong>(std::llround(v.toDouble())));
            return QVariant(v.toLongLong());
        }
        QString t = text.trimmed();
        if (t.isEmpty()) return QVariant();
        bool ok = false;
        qlonglong n = t.toLongLong(&ok);
        if (!ok) throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
        return QVariant(n);
    }
    case FieldType::Float: {
        if (!textual) return FloatValue(v.toDouble(), QVariant());
        QString t = text.trimmed();
        if (t.isEmpty()) return QVariant();
        double d = 0;
        if (ReadPlainNumber(t, d)) return FloatValue(d, QVariant());
        bool ok = false;
        d = t.toDouble(&ok);
        // "inf" and "nan" read as numbers, but no column keeps them.
        if (!ok || !std::isfinite(d))
            throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
        return FloatValue(d, QVariant());
    }
    case FieldType::Date: {
        // Dates are kept as text in the form yyyy-MM-dd, whether they come as a QDate or as typed
        // text.
        if (v.typeId() == QMetaType::QDate) return QVariant(IsoDateText(v.toDate()));
        QString t = v.toString().trimmed();
        if (t.isEmpty()) return QVariant();
        QDate d;
        // The reader set by SetDateParser decides which spellings are accepted; whatever it
        // accepts is stored in the ISO form.
        if (!DateParser()(t, d)) throw EConvertError(QStringLiteral("'%1' is not a valid date").arg(t));
        return QVariant(IsoDateText(d));
    }
    case FieldType::Blob:
        return v.typeId() == QMetaType::QByteArray ? v : QVariant(v.toString().toUtf8());
    }
    return v;
}

// Shared by AsString and DisplayText: the display format is used only when display is set and a
// format is present. Locate compares with display off, so formatting does not influence a search.
QString Field::TextOf(const QVariant& v, bool display) const {
    if (IsBlank(v)) return QString();
    switch (v.typeId()) {
    case QMetaType::Double:
        return display && !m_displayFormat.isEmpty() ? FormatFloat(m_displayFormat, v.toDouble())
                                                     : FloatText(v.toDouble());
    case QMetaType::LongLong:
    case QMetaType::Int:
        return display && !m_displayFormat.isEmpty() ? FormatFloat(m_displayFormat, v.toDouble())
                                                     : QString::number(v.toLongLong());
    case QMetaType::QByteArray:
        return m_type == FieldType::Blob ? QStringLiteral("(BLOB)") : QString::fromUtf8(v.toByteArray());
    default:
        break;
    }
    QString s = v.toString();
    // An SQLite column may hold text where its declaration says a number. Such text is formatted
    // if it reads as a number and otherwise shown as it stands.
    if (display && m_type == FieldType::Float && !m_displayFormat.isEmpty()) {
        bool ok = false;
        double d = s.toDouble(&ok);
        if (ok) return FormatFloat(m_displayFormat, d);
    }
    return s;
}

QString Field::AsString() const { return TextOf(Value(), false); }
QString Field::DisplayText() const { return TextOf(Value(), true); }
void Field::SetAsString(const QString& s) { SetValue(QVariant(s)); }

// A blank reads as 0, while text that is no number throws, so bad data is not mistaken for zero.
double Field::AsFloat() const {
    QVariant v = Value();
    if (IsBlank(v)) return 0;
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong) return v.toDouble();
    bool ok = false;
    double d = v.toString().trimmed().toDouble(&ok);
    if (!ok) throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(v.toString()));
    return d;
}

qint64 Field::AsInteger() const {
    QVariant v = Value();
    if (IsBlank(v)) return 0;
    if (v.typeId() == QMetaType::LongLong) return v.toLongLong();
    // Rounds as Coerce does, halves away from zero, instead of cutting the decimals off.
    if (v.typeId() == QMetaType::Double) return std::llround(v.toDouble());
    bool ok = false;
    qint64 n = v.toString().trimmed().toLongLong(&ok);
    if (!ok) throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(v.toString()));
    return n;
}

// Unlike AsFloat and AsInteger this does not throw: a blank or unreadable text gives an invalid
// QDate, which callers have to test for.
QDate Field::AsDate() const {
    QVariant v = Value();
    if (IsBlank(v)) return QDate();
    QDate d;
    return DateParser()(v.toString(), d) ? d : QDate();
}

// ---- UpdateSql -------------------------------------------------------------

void UpdateSql::Apply(Database& database, UpdateKind kind, const QList<Field*>& fields, const QVariantList& values,
                      const QVariantList& oldValues) {
    // The statement is kept as a list of lines. A kind of update with no text is an error here,
    // not a silent skip, or a change would seem saved without being written.
    QString sql = SQL(kind).join(QLatin1Char('\n')).trimmed();
    if (sql.isEmpty()) throw EDatabaseError(QStringLiteral("No SQL statement available"));
    // Only an UPDATE has a SET list to shorten; inserts and deletes run as written.
    if (kind == UpdateKind::Modify) sql = ChangedColumnsOnly(sql, fields, values, oldValues);
    RequireOneRow(ExecWrite(database, sql, [&](sqlite3_stmt* stmt) {
        const int n = sqlite3_bind_parameter_count(stmt);
        for (int i = 1; i <= n; ++i) {
            const char* pname = sqlite3_bind_parameter_name(stmt, i);
            // SQLite gives the name with its leading sign, as in ":OLD_ID", and gives none for a
            // plain "?". Parameters count from 1.
            const QString name = pname ? QString::fromUtf8(pname + 1) : QString();
            BindValue(stmt, i, RowParamValue(name, fields, values, oldValues));
        }
    }));
}

// ---- DataSet -----------------------------------------------------------------

DataSet::DataSet(QObject* parent) : QObject(parent) {
    // A single-shot timer with interval 0 fires once the waiting events are done. ReadAhead starts
    // it again after each slice, so input and painting get their turn between slices.
    m_readAhead.setSingleShot(true);
    m_readAhead.setInterval(0);
    connect(&m_readAhead, &QTimer::timeout, this, [this] { ReadAhead(); });
}

// The statement goes first, because handing a reader back needs m_database. Close is not called,
// so no closing events or signals run from the destructor.
DataSet::~DataSet() {
    ReleaseStatement();
    if (m_database) m_database->UnregisterDataset(this);
}

// An open dataset is closed first, since its rows and fields belong to the old text.
void DataSet::SetSQLText(const QString& sql) {
    if (Active()) Close();
    m_sql = sql.split(QLatin1Char('\n'));
}

Database& DataSet::TheDatabase() const {
    return Database::Require(m_databaseName);
}

QList<Field*> DataSet::FieldList() const {
    QList<Field*> l;
    l.reserve(FieldCount());
    for (const auto& f : m_fields) l << f.get();
    return l;
}

Field* DataSet::FindField(const QString& name) const {
    // As RowParamValue: the exact name first, then without case.
    if (m_fieldsByName.isEmpty() && !m_fields.empty()) {
        // Built on the first lookup after the fields change. Filling it from the last field to the
        // first lets an earlier field replace a later one of the same name, so for two ID columns
        // of a join the first is found.
        for (auto it = m_fields.rbegin(); it != m_fields.rend(); ++it) m_fieldsByName.insert((*it)->FieldName(), it->get());
    }
    if (Field* f = m_fieldsByName.value(name)) return f;
    for (const auto& f : m_fields)
        if (f->FieldName().compare(name, Qt::CaseInsensitive) == 0) return f.get();
    return nullptr;
}

// The whole name is tried first because a result column may itself contain a dot; only then is
// "T.NAME" looked up as "NAME".
Field* DataSet::FindColumnField(const QString& column) const {
    if (Field* f = FindField(column)) return f;
    return FindField(UnqualifiedName(column));
}

Field* DataSet::FieldByName(const QString& name) const {
    Field* f = FindField(name);
    if (!f) throw EDatabaseError(QStringLiteral("%1: Field '%2' not found").arg(objectName(), name));
    return f;
}

void DataSet::CheckActive() const {
    if (!Active()) throw EDatabaseError(QStringLiteral("%1: Cannot perform this operation on a closed dataset").arg(objectName()));
}

// Moving and searching start here, so a row being edited is saved before the position changes. If
// Post throws, the move does not happen.
void DataSet::CheckBrowse() {
    CheckActive();
    if (Editing()) Post();
}

// While controls are disabled a signal is not queued but only noted; EnableControls later sends
// one DataSetChanged in place of all that were held back.
void DataSet::Notify(const std::function<void()>& emitter) {
    if (m_disableCount > 0)
        m_changedWhileDisabled = true;
    else
        emitter();
}

void DataSet::DisableControls() { ++m_disableCount; }

// Calls nest: only the one that brings the count to 0 may emit, and a call too many is ignored.
void DataSet::EnableControls() {
    if (m_disableCount == 0) return;
    if (--m_disableCount == 0 && m_changedWhileDisabled) {
        // Cleared before emitting, so a slot that disables and enables the controls again does not
        // set off the same signal twice.
        m_changedWhileDisabled = false;
        emit DataSetChanged();
    }
}

// Leaves m_stmt ready to step with all parameters bound. A set m_reader means the connection was
// borrowed and has to go back through ReleaseStatement; the main connection is not recorded there.
void DataSet::Prepare() {
    Database& d = TheDatabase();
    m_database = &d;
    sqlite3* h = m_useMain ? d.Handle() : d.AcquireReader();
    if (!m_useMain) m_reader = h;
    QByteArray utf8 = SQLText().toUtf8();
    // Kept statements belong to reader connections, so on the main connection the text is prepared
    // each time.
    m_stmt = m_reader ? d.TakeKeptStatement(h, utf8) : nullptr;
    int rc = m_stmt ? SQLITE_OK : sqlite3_prepare_v2(h, utf8.constData(), static_cast<int>(utf8.size()), &m_stmt, nullptr);
    if (rc != SQLITE_OK || !m_stmt) {
        // The error is read from the connection before ReleaseStatement gives that connection
        // away.
        EDBEngineError error = EDBEngineError::FromHandle(h);
        ReleaseStatement();
        // SQLite reports success but no statement for an empty text or one with comments only, so
        // there is no engine error to pass on.
        if (rc == SQLITE_OK) throw EDatabaseError(QStringLiteral("No SQL statement available"));
        throw error;
    }
    int n = sqlite3_bind_parameter_count(m_stmt);
    int positional = 0;
    for (int i = 1; i <= n; ++i) {
        const char* pname = sqlite3_bind_parameter_name(m_stmt, i);
        QVariant v;
        if (pname && (pname[0] == ':' || pname[0] == '@' || pname[0] == '$')) {
            QString name = QString::fromUtf8(pname + 1);
            // Parameter names are matched without regard to case, and one with no value set is
            // bound as an invalid QVariant.
            for (auto it = m_namedParams.cbegin(); it != m_namedParams.cend(); ++it)
                if (it.key().compare(name, Qt::CaseInsensitive) == 0) v = it.value();
        } else {
            // Parameters without a name take the positional values in order; the counter moves on
            // only for these, so named ones in between use none up.
            v = m_positionalParams.value(positional++);
        }
        BindValue(m_stmt, i, v);
    }
}

// Ends the reading, whether the rows ran out, an error came or the dataset closes. A null m_stmt
// then means there is nothing more to read, and calling this again does no harm because the
// pointers are cleared.
void DataSet::ReleaseStatement() {
    m_readAhead.stop();
    if (m_reader && m_database) {
        // The reader keeps the statement for the next opening of this text.
        m_database->ReleaseReader(m_reader, m_stmt);
        m_stmt = nullptr;
        m_reader = nullptr;
        return;
    }
    if (m_stmt) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
    }
    if (m_reader) {
        sqlite3_close_v2(m_reader);
        m_reader = nullptr;
    }
}

// Rows that ReadAhead has already put into m_rows are handed out first by raising m_fetched; the
// statement is stepped only when none are waiting. This keeps m_fetched from passing the size of
// m_rows.
bool DataSet::FetchOne() {
    if (m_fetched == static_cast<int>(m_rows.size()) && !ReadRow()) return false;
    ++m_fetched;
    return true;
}

bool DataSet::ReadRow() {
    if (m_readError) {
        // An error met by ReadAhead surfaces here, at the first request for a row it could not
        // read. It is copied and cleared first, so it is thrown once; later calls find no
        // statement and report the end.
        EDBEngineError error = *m_readError;
        m_readError.reset();
        throw error;
    }
    if (!m_stmt) return false;
    // A result that reaches kMaxRows ends there as if it had run out, and its statement is
    // released.
    if (static_cast<int>(m_rows.size()) >= kMaxRows) {
        ReleaseStatement();
        return false;
    }
    int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW) {
        AppendStatementRow();
        return true;
    }
    if (rc == SQLITE_DONE) {
        ReleaseStatement();
        return false;
    }
    ThrowStatementError();
}

// A row's bookmark is its index in m_store plus m_storeBase; RowValue subtracts the base again to
// find the row.
void DataSet::AppendStatementRow() { m_rows.push_back(m_storeBase + Bookmark(m_store.AppendFrom(m_stmt))); }

// Reads rows into m_rows without touching m_fetched, so no view is told of them yet and FetchOne
// can later take them without waiting.
void DataSet::ReadAhead() {
    if (!m_stmt) return;
    // For the first kReadWindowMs after opening, reading goes in short slices; from then on a
    // single call reads to the end.
    const bool finish = m_openedAt.elapsed() >= kReadWindowMs;
    QElapsedTimer slice;
    slice.start();
    try {
        for (int n = 1; ReadRow(); ++n)
            if (!finish && n % 64 == 0 && slice.elapsed() >= kReadSliceMs) break;
    } catch (const EDBEngineError& e) {
        // Called from a timer, with no caller to catch it, so the error is kept for ReadRow to
        // throw.
        m_readError = e;
        return;
    }
    // The statement is still there only when the time slice ended the loop; at the end of the rows
    // ReadRow has released it.
    if (m_stmt) m_readAhead.start();
}

void DataSet::ResetRows(int columns) {
    // Moves the base past all bookmarks of the old rows, so one kept from before does not match a
    // new row. With base 1 and 3 rows the old bookmarks are 1 to 3 and the new base is 5. It has
    // to come before Reset, which empties the store being counted.
    m_storeBase += Bookmark(m_store.Count()) + 1;
    m_store.Reset(columns);
    m_rows.clear();
    m_fetched = 0;
    m_changed.clear();
    m_readError.reset();
}

QVariant DataSet::RowValue(int row, int field) const {
    const Bookmark id = m_rows[static_cast<size_t>(row)];
    // Edited values hide the stored ones. Rows added locally exist only in m_changed, so their
    // bookmarks must be caught here before one is turned into a store index.
    if (!m_changed.isEmpty()) {
        auto it = m_changed.constFind(id);
        if (it != m_changed.cend()) return it->value(field);
    }
    return m_store.Value(static_cast<int>(id - m_storeBase), field);
}

QVariantList DataSet::RowValues(int row) const {
    const Bookmark id = m_rows[static_cast<size_t>(row)];
    auto it = m_changed.constFind(id);
    if (it != m_changed.cend()) return *it;
    return m_store.Values(static_cast<int>(id - m_storeBase));
}

// Adds a row the statement did not deliver. Its values live in m_changed under a bookmark marked
// with kLocalRow, and m_fetched grows with it, so the position must lie within the fetched rows or
// right behind them.
void DataSet::InsertLocalRow(int at, const QVariantList& values) {
    const Bookmark id = kLocalRow | ++m_nextLocal;
    m_changed.insert(id, values);
    m_rows.insert(m_rows.begin() + at, id);
    ++m_fetched;
}

// Takes the row out of the list only; its values stay in m_store, since removing them there would
// shift the index behind every later bookmark.
void DataSet::EraseRow(int row) {
    m_changed.remove(m_rows[static_cast<size_t>(row)]);
    m_rows.erase(m_rows.begin() + row);
    if (row < m_fetched) --m_fetched;
}

void DataSet::ThrowStatementError() {
    // The error is copied while the statement still leads to its connection; after the release
    // both may be gone.
    EDBEngineError error = EDBEngineError::FromHandle(sqlite3_db_handle(m_stmt));
    ReleaseStatement();
    throw error;
}

// Views get one RowsInserted for the whole batch, and got is below n only when the rows have run
// out.
int DataSet::FetchMore(int n) {
    int got = 0;
    int first = FetchedCount();
    while (got < n && FetchOne()) ++got;
    if (got > 0) Notify([&] { emit RowsInserted(first, got); });
    return got;
}

// The row counts from 0. Passing kMaxRows fetches the whole result, which is how Last and
// RecordCount use it.
void DataSet::EnsureFetched(int row) {
    int first = FetchedCount();
    while (FetchedCount() <= row && FetchOne()) {
    }
    int got = FetchedCount() - first;
    if (got > 0) Notify([&] { emit RowsInserted(first, got); });
}

void DataSet::InternalOpen() {
    Prepare();
    // Fetch the first row before the fields exist: an expression column has
    // no declared type, and its first value tells what it holds. The count
    // after it: a kept statement whose table changed is made again then.
    int rc = sqlite3_step(m_stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) ThrowStatementError();
    int n = sqlite3_column_count(m_stmt);
    m_fields.clear();
    m_fieldsByName.clear();
    for (int i = 0; i < n; ++i) {
        const char* decl = sqlite3_column_decltype(m_stmt, i);
        // With no row there is no value to judge by, so columns without a declared type become
        // strings.
        int storage = rc == SQLITE_ROW ? sqlite3_column_type(m_stmt, i) : SQLITE_TEXT;
        m_fields.push_back(std::make_unique<Field>(this, i, QString::fromUtf8(sqlite3_column_name(m_stmt, i)),
                                                   TypeFromDecl(decl, storage), SizeFromDecl(decl)));
    }
    // After the fields and before the first row is stored: the store needs the column count, and
    // the row's bookmark has to be built on the new base.
    ResetRows(n);
    if (rc == SQLITE_ROW) {
        AppendStatementRow();
        m_fetched = 1;
    } else {
        // An empty result is finished at once, so the reader is not held while the dataset stays
        // open.
        ReleaseStatement();
    }
}

void DataSet::Open() {
    if (Active()) return;
    Fire(BeforeOpen);
    {
        // If the query fails, the dataset is left closed, without fields, rows or statement, and
        // can be opened again.
        auto undo = qScopeGuard([this] {
            ReleaseStatement();
            m_fields.clear();
            m_fieldsByName.clear();
            ResetRows(0);
        });
        InternalOpen();
        undo.dismiss();
    }
    if (m_database) m_database->RegisterDataset(this);
    // Without an event loop the rows are read as they are asked for.
    if (m_stmt && QCoreApplication::instance()) {
        m_openedAt.start();
        m_readAhead.start();
    }
    m_pending.clear();
    m_pendingDeletes.clear();
    // State and position are set before the first signal, so a slot already sees an open dataset
    // standing on its first row, or on -1 when there is none.
    m_state = DataSetState::Browse;
    m_current = m_fetched == 0 ? -1 : 0;
    m_bof = true;
    m_eof = m_fetched == 0;
    emit ActiveChanged();
    emit StateChanged();
    Notify([&] { emit DataSetChanged(); });
    Fire(AfterOpen);
    Fire(AfterScroll);
}

// Drops everything, including an edit not posted and cached updates not applied; callers that want
// them must save first, as Refresh does for the edit through CheckBrowse.
void DataSet::Close() {
    if (!Active()) return;
    Fire(BeforeClose);
    ReleaseStatement();
    if (m_database) m_database->UnregisterDataset(this);
    m_state = DataSetState::Inactive;
    ResetRows(0);
    m_fields.clear();
    m_fieldsByName.clear();
    m_buffer.clear();
    m_bufferOld.clear();
    m_pending.clear();
    m_pendingDeletes.clear();
    m_current = -1;
    m_eof = m_bof = true;
    emit ActiveChanged();
    emit StateChanged();
    Notify([&] { emit DataSetChanged(); });
    Fire(AfterClose);
}

void DataSet::Refresh() {
    CheckBrowse();
    // Taken before Close, which forgets the position.
    int rec = RecNo();
    DisableControls();
    try {
        Close();
        Open();
        if (rec > 1) {
            EnsureFetched(rec - 1);
            // The result may have become shorter: from record 5 with 3 rows left, min(4, 2) ends
            // on row 2, the last. No Scrolled is sent, as the DataSetChanged below covers it.
            SetCurrent(std::min(rec - 1, FetchedCount() - 1), false);
        }
    } catch (...) {  // by hand: EnableControls emits, and a slot that throws must not run while unwinding
        EnableControls();
        throw;
    }
    // Makes sure the views are told of the reload; with an outer DisableControls still in force,
    // that waits for its EnableControls.
    m_changedWhileDisabled = true;
    EnableControls();
}

// A row being inserted counts, though it is not in m_rows before Post.
bool DataSet::IsEmpty() const { return m_fetched == 0 && m_state != DataSetState::Insert; }

void DataSet::SetCurrent(int row, bool notify) {
    bool moved = row != m_current;
    m_current = row;
    if (moved && notify) Notify([&] { emit Scrolled(); });
}

void DataSet::First() {
    CheckBrowse();
    Fire(BeforeScroll);
    SetCurrent(m_fetched == 0 ? -1 : 0);
    m_bof = true;
    m_eof = m_fetched == 0;
    Fire(AfterScroll);
}

void DataSet::Last() {
    CheckBrowse();
    Fire(BeforeScroll);
    // The last row is known only when the whole result has been read.
    EnsureFetched(kMaxRows);
    SetCurrent(FetchedCount() - 1);
    m_eof = true;
    m_bof = m_fetched == 0;
    Fire(AfterScroll);
}

void DataSet::Next() { MoveBy(1); }
void DataSet::Prior() { MoveBy(-1); }

// Returns the rows actually moved, negative for backwards. A distance of 0 still fires both scroll
// events.
int DataSet::MoveBy(int distance) {
    CheckBrowse();
    Fire(BeforeScroll);
    int moved = 0;
    if (distance > 0) {
        m_bof = false;
        EnsureFetched(m_current + distance);
        int target = std::min(m_current + distance, FetchedCount() - 1);
        moved = target - m_current;
        // The end is flagged only when the move falls short: from row 1 of 3, moving 5 ends on row
        // 2 with moved 1 and m_eof set. Arriving exactly on the last row leaves it clear, so a
        // loop calling Next until the end still handles that row.
        m_eof = moved < distance;
        SetCurrent(target);
    } else if (distance < 0) {
        m_eof = false;
        int target = std::max(m_current + distance, m_fetched == 0 ? -1 : 0);
        moved = target - m_current;
        // The mirror case: from row 1, moving -5 ends on row 0 with moved -1, and -1 > -5 sets
        // m_bof.
        m_bof = moved > distance;
        SetCurrent(target);
    }
    Fire(AfterScroll);
    return moved;
}

void DataSet::SetRecNo(int recNo) {
    CheckBrowse();
    if (recNo < 1) return;
    EnsureFetched(recNo - 1);
    // A number past the end leaves the position alone and fires no scroll event, though the rows
    // up to the end have been fetched.
    if (recNo - 1 >= FetchedCount()) return;
    Fire(BeforeScroll);
    SetCurrent(recNo - 1);
    m_bof = m_current == 0;
    m_eof = false;
    Fire(AfterScroll);
}

int DataSet::RecordCount() {
    if (!Active()) return 0;
    EnsureFetched(kMaxRows);
    return FetchedCount();
}

// Searches from the first row, wherever the current one is. All fields have to match, and the
// position changes only on a hit.
bool DataSet::Locate(const QStringList& fields, const QVariantList& values, bool caseInsensitive, bool partial) {
    CheckBrowse();
    QList<Field*> fs;
    for (const QString& name : fields) fs << FieldByName(name);
    auto matches = [&](int row) {
        for (int k = 0; k < fs.size(); ++k) {
            const QVariant have = RowValue(row, fs[k]->Index());
            const QVariant& want = values.value(k);
            // A blank or empty wanted value matches only a blank field; fewer values than fields
            // count as blanks for the rest.
            if (IsBlank(want) || (want.typeId() == QMetaType::QString && want.toString().isEmpty())) {
                if (!IsBlank(have)) return false;
                continue;
            }
            if (fs[k]->IsNumeric()) {
                bool ok = false;
                // Numbers are compared as doubles, so a wanted text "12" finds 12 and 12.0; a
                // wanted value that is no number matches nothing.
                double w = want.toDouble(&ok);
                if (!ok || IsBlank(have) || have.toDouble() != w) return false;
                continue;
            }
            QString h = fs[k]->TextOf(have, false);
            // Date fields keep ISO text, so a wanted QDate is put in the same form before
            // comparing.
            QString w = want.typeId() == QMetaType::QDate ? want.toDate().toString(QStringLiteral("yyyy-MM-dd"))
                                                          : want.toString();
            Qt::CaseSensitivity cs = caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
            if (partial ? !h.startsWith(w, cs) : h.compare(w, cs) != 0) return false;
        }
        return true;
    };
    // Rows read ahead are searched where they are; the rows up to the one
    // found count as fetched, every row when none is.
    for (int i = 0;; ++i) {
        if (i >= static_cast<int>(m_rows.size()) && !ReadRow()) {
            EnsureFetched(kMaxRows);
            return false;
        }
        if (matches(i)) {
            // The row found may be one that was only read ahead. It has to count as fetched before
            // it becomes current, because ValueAt refuses rows beyond m_fetched.
            EnsureFetched(i);
            Fire(BeforeScroll);
            SetCurrent(i);
            m_bof = m_eof = false;
            Fire(AfterScroll);
            return true;
        }
    }
}

// Returns 0 when there is no current row, which BookmarkValid takes as no bookmark.
DataSet::Bookmark DataSet::GetBookmark() const {
    return m_current >= 0 && m_current < FetchedCount() ? m_rows[static_cast<size_t>(m_current)] : 0;
}

// Only fetched rows are searched, so the answer is false for a row that has been deleted or
// belongs to an earlier opening.
bool DataSet::BookmarkValid(Bookmark b) const {
    if (b == 0) return false;
    return std::find(m_rows.begin(), m_rows.begin() + m_fetched, b) != m_rows.begin() + m_fetched;
}

// A bookmark that is not found throws after any edit was posted but before the position moves.
void DataSet::GotoBookmark(Bookmark b) {
    CheckBrowse();
    for (int i = 0; i < FetchedCount(); ++i) {
        if (m_rows[static_cast<size_t>(i)] == b) {
            Fire(BeforeScroll);
            SetCurrent(i);
            m_bof = m_eof = false;
            Fire(AfterScroll);
            return;
        }
    }
    throw EDatabaseError(QStringLiteral("Record not found"));
}

// Does not fetch: a row beyond those fetched gives an invalid QVariant, as does a negative one.
QVariant DataSet::ValueAt(int row, int field) const {
    if (row < 0 || row >= FetchedCount()) return QVariant();
    return RowValue(row, field);
}

bool DataSet::StoredValueAt(int row, int field, RowStore::CellView& out) const {
    if (row < 0 || row >= FetchedCount()) return false;
    const Bookmark id = m_rows[static_cast<size_t>(row)];
    // An edited or locally added row has no valid copy in m_store, so the answer is false and its
    // value has to come from ValueAt.
    if (!m_changed.isEmpty() && m_changed.contains(id)) return false;
    return m_store.View(static_cast<int>(id - m_storeBase), field, out);
}

QVariant DataSet::CurrentValue(int field) const {
    if (Editing()) return m_buffer.value(field);
    return ValueAt(m_current, field);
}

// The value as the database is taken to hold it: the one before the first cached edit, none for a
// row inserted but not applied, else the row's own.
QVariant DataSet::CurrentOldValue(int field) const {
    if (Editing()) return m_bufferOld.value(field);
    if (m_current < 0 || m_current >= FetchedCount()) return QVariant();
    auto it = m_pending.constFind(m_rows[static_cast<size_t>(m_current)]);
    if (it != m_pending.cend() && it->status == RowStatus::Modified) return it->original.value(field);
    if (it != m_pending.cend() && it->status == RowStatus::Inserted) return QVariant();
    return RowValue(m_current, field);
}

void DataSet::SetCurrentValue(int field, const QVariant& v) {
    if (!Editing())
        throw EDatabaseError(QStringLiteral("%1: Dataset not in edit or insert mode").arg(objectName()));
    // A field outside the buffer is ignored without an error or a signal.
    if (field < 0 || field >= m_buffer.size()) return;
    m_buffer[field] = v;
    Field* f = Fields(field);
    Notify([&] { emit RecordChanged(f); });
}

void DataSet::BeginRow(DataSetState state, int insertAt) {
    int n = FieldCount();
    if (state == DataSetState::Insert) {
        m_buffer = QVariantList(n);
        m_bufferOld = QVariantList(n);
        m_insertAt = insertAt;
    } else {
        m_buffer = RowValues(m_current);
        m_bufferOld.clear();
        // CurrentOldValue reads the row's original only while the state is not yet an editing one;
        // after m_state changes it would read this half-filled list. Under cached updates a second
        // edit so still starts from the first original.
        for (int i = 0; i < n; ++i) m_bufferOld.append(CurrentOldValue(i));
    }
    m_state = state;
    emit StateChanged();
    Notify([&] { emit RecordChanged(nullptr); });
}

void DataSet::Append() {
    CheckBrowse();
    Fire(BeforeInsert);
    // New rows go to the end when every row is here, else right after the
    // current one, so a partly read result never gets them out of order.
    BeginRow(DataSetState::Insert, AllFetched() ? FetchedCount() : m_current + 1);
    // Fired after BeginRow, since fields can be set only once the dataset is in insert mode.
    Fire(OnNewRecord);
    Fire(AfterInsert);
}

void DataSet::Insert() {
    CheckBrowse();
    Fire(BeforeInsert);
    // Goes in front of the current row; with no row, m_current is -1 and the place becomes 0.
    BeginRow(DataSetState::Insert, std::max(m_current, 0));
    Fire(OnNewRecord);
    Fire(AfterInsert);
}

void DataSet::Edit() {
    CheckActive();
    if (Editing()) return;
    // With no row to edit, a new one is begun instead, so the state afterwards is Insert and not
    // Edit.
    if (m_fetched == 0) {
        Append();
        return;
    }
    Fire(BeforeEdit);
    BeginRow(DataSetState::Edit, -1);
    Fire(AfterEdit);
}

// Post sends this before it reads m_buffer, while fields can still be set, so what a slot sets is
// saved with the row.
void DataSet::UpdateRecord() {
    if (Editing()) emit UpdateRecordRequested();
}

void DataSet::ApplyRow(UpdateKind kind, const QVariantList& values, const QVariantList& old) {
    // Each row in a transaction of its own (a savepoint inside the caller's),
    // so a write refused for the rows it changed is undone, whatever the
    // update-error handler decides then.
    Database& d = TheDatabase();
    Transaction t(d);
    m_updateObject->Apply(d, kind, FieldList(), values, old);
    t.commit();
}

void DataSet::Post() {
    CheckActive();
    if (!Editing()) return;
    UpdateRecord();
    Fire(BeforePost);
    // With cached updates the write waits for ApplyUpdates. Without an update object the change
    // stays in this dataset only.
    bool live = !m_cachedUpdates && m_updateObject;
    if (m_state == DataSetState::Insert) {
        // The database comes before the local rows: if the write throws, the dataset is still in
        // insert mode with its buffer whole, and the user can correct the row or cancel.
        if (live) ApplyRow(UpdateKind::Insert, m_buffer, m_bufferOld);
        int at = std::clamp(m_insertAt, 0, FetchedCount());
        Notify([&] { emit RowsAboutToBeInserted(at, 1); });
        InsertLocalRow(at, m_buffer);
        if (m_cachedUpdates) m_pending.insert(m_rows[static_cast<size_t>(at)], Pending{RowStatus::Inserted, {}});
        m_state = DataSetState::Browse;
        m_buffer.clear();
        m_bufferOld.clear();
        m_current = at;
        m_eof = m_bof = false;
        // The views take the row before anything else runs.
        Notify([&] { emit RowsInserted(at, 1); });
        emit StateChanged();
        Notify([&] { emit Scrolled(); });
    } else {
        if (live) ApplyRow(UpdateKind::Modify, m_buffer, m_bufferOld);
        const Bookmark id = m_rows[static_cast<size_t>(m_current)];
        // Only the first edit records the original; later ones, and edits of a row inserted under
        // cached updates, keep their entry. RowValues must run before m_changed takes the buffer,
        // or the original would be the new values.
        if (m_cachedUpdates && !m_pending.contains(id))
            m_pending.insert(id, Pending{RowStatus::Modified, RowValues(m_current)});
        m_changed.insert(id, m_buffer);
        m_state = DataSetState::Browse;
        m_buffer.clear();
        m_bufferOld.clear();
        emit StateChanged();
        int r = m_current;
        Notify([&] { emit RowChanged(r); });
    }
    Fire(AfterPost);
}

// The position needs no restoring, because BeginRow does not move it; dropping the buffer shows
// the former row again.
void DataSet::Cancel() {
    if (!Editing()) return;
    Fire(BeforeCancel);
    m_state = DataSetState::Browse;
    m_buffer.clear();
    m_bufferOld.clear();
    emit StateChanged();
    Notify([&] { emit RecordChanged(nullptr); });
    Fire(AfterCancel);
}

void DataSet::Delete() {
    CheckActive();
    // A row being inserted is not in m_rows yet, so deleting it just cancels the insert.
    if (m_state == DataSetState::Insert) {
        Cancel();
        return;
    }
    if (m_state == DataSetState::Edit) Post();
    if (m_fetched == 0 || m_current < 0)
        throw EDatabaseError(QStringLiteral("%1: Cannot perform this operation on an empty dataset").arg(objectName()));
    Fire(BeforeDelete);
    const QVariantList values = RowValues(m_current);
    QVariantList original = values;
    auto it = m_pending.find(m_rows[static_cast<size_t>(m_current)]);
    // The database still holds the values from before a cached edit, so the delete has to look for
    // the row by those.
    if (it != m_pending.end() && it->status == RowStatus::Modified) original = it->original;
    if (!m_cachedUpdates && m_updateObject) {
        ApplyRow(UpdateKind::Delete, values, original);
    } else if (m_cachedUpdates) {
        // Read before the entry is erased. A row inserted under cached updates has not reached the
        // database, so erasing its entry is enough and no delete is recorded.
        bool wasInserted = it != m_pending.end() && it->status == RowStatus::Inserted;
        if (it != m_pending.end()) m_pending.erase(it);
        if (!wasInserted) m_pendingDeletes.push_back(original);
    }
    int at = m_current;
    Notify([&] { emit RowsAboutToBeRemoved(at, 1); });
    EraseRow(at);
    Notify([&] { emit RowsRemoved(at, 1); });
    // Fetches the row that moves into the gap, if there is one.
    if (at >= FetchedCount()) EnsureFetched(at);
    // The next row becomes current, or the new last one: deleting row 2 of 3 gives min(2, 1) = 1,
    // and deleting the only row gives -1.
    m_current = std::min(at, FetchedCount() - 1);
    m_eof = m_fetched == 0;
    m_bof = m_current <= 0;
    Notify([&] { emit Scrolled(); });
    Fire(AfterDelete);
    Fire(AfterScroll);
}

void DataSet::SetCachedUpdates(bool on) {
    if (on == m_cachedUpdates) return;
    // Turning caching off discards changes not applied; call ApplyUpdates first to keep them.
    if (!on && UpdatesPending()) CancelUpdates();
    m_cachedUpdates = on;
}

bool DataSet::UpdatesPending() const { return !m_pending.isEmpty() || !m_pendingDeletes.empty(); }

void DataSet::ApplyUpdates() {
    CheckBrowse();
    if (!UpdatesPending()) return;
    if (!m_updateObject) throw EDatabaseError(QStringLiteral("%1: No update object").arg(objectName()));
    Database& d = TheDatabase();
    // Encloses all rows: ApplyRow's own transactions become savepoints in it, so an error that
    // ends the run undoes the rows written before it, while a skipped row undoes only itself.
    Transaction t(d);
    auto applyOne = [&](UpdateKind kind, const QVariantList& values, const QVariantList& old) {
        for (;;) {
            try {
                ApplyRow(kind, values, old);
                return;
            } catch (const EDBEngineError& e) {
                // Without a handler, or if it leaves the action alone, the error is thrown on.
                // Retry runs the same row again with no limit, so the handler has to change
                // something or choose another action in the end.
                UpdateAction action = UpdateAction::Fail;
                if (OnUpdateError) OnUpdateError(*this, e, kind, action);
                if (action == UpdateAction::Retry) continue;
                if (action == UpdateAction::Skip || action == UpdateAction::Applied) return;
                if (action == UpdateAction::Abort) throw EAbort();
                throw;
            }
        }
    };
    // Deletes go first, so an inserted row may reuse the key of a deleted one.
    for (const QVariantList& old : m_pendingDeletes) applyOne(UpdateKind::Delete, old, old);
    // Looking at the fetched rows is enough, since a row must be among them to be edited or
    // inserted. They are written in the order shown.
    for (int row = 0; row < m_fetched; ++row) {
        auto it = m_pending.constFind(m_rows[static_cast<size_t>(row)]);
        if (it == m_pending.cend()) continue;
        if (it->status == RowStatus::Inserted)
            applyOne(UpdateKind::Insert, RowValues(row), QVariantList(FieldCount()));
        else
            applyOne(UpdateKind::Modify, RowValues(row), it->original);
    }
    // The records of the changes are cleared only after the commit succeeds; if anything throws
    // before, they are still there for another try.
    t.commit();
    CommitUpdates();
}

// Writes nothing to the database. It only forgets which rows were changed; their new values stay
// visible through m_changed.
void DataSet::CommitUpdates() {
    m_pending.clear();
    m_pendingDeletes.clear();
}

// Undoes the cached changes locally: inserted rows go, modified rows get their originals back and
// deleted rows return.
void DataSet::CancelUpdates() {
    if (Editing()) Cancel();
    for (int row = 0; row < m_fetched;) {
        const Bookmark id = m_rows[static_cast<size_t>(row)];
        auto it = m_pending.constFind(id);
        if (it != m_pending.cend() && it->status == RowStatus::Inserted) {
            EraseRow(row);
            // The next row has moved into this place, so the index must not advance.
            continue;
        }
        if (it != m_pending.cend()) m_changed.insert(id, it->original);
        ++row;
    }
    // Deleted rows come back behind the fetched ones, not in their old places, and with new
    // bookmarks.
    for (const QVariantList& old : m_pendingDeletes) InsertLocalRow(m_fetched, old);
    CommitUpdates();
    // Keeps the position inside the rows that are left: from row 4 with 3 rows it becomes 2, and
    // with none it becomes -1.
    m_current = std::min(std::max(m_current, 0), FetchedCount() - 1);
    m_eof = m_fetched == 0;
    Notify([&] { emit DataSetChanged(); });
}

// Reads the first number after the bracket: VARCHAR(40) gives 40, DECIMAL(10,2) gives 10, and a
// declaration without one gives 0, which Field takes as no length.
int SizeFromDecl(const char* decl) {
    if (!decl) return 0;
    const char* open = std::strchr(decl, '(');
    if (!open) return 0;
    int n = 0;
    for (const char* p = open + 1; *p >= '0' && *p <= '9'; ++p) n = n * 10 + (*p - '0');
    return n;
}

}  // namespace db
