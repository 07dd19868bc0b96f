/*
 * Turns a field's search description and the values entered for it into an SQL condition, with the
 * compared values bound to its "?" marks in order. FindSetupOf says which input a kind of field
 * needs and FindValueLimit how long a value may be. BuildFindCondition then runs a Builder once:
 * it takes a route by FindKind, checks the input and leaves either a fragment or a prompt with the
 * control to focus. JoinConditionList puts finished fragments together.
 */
#include "FindConditionUnit.h"

#include "core/QXFun.h"
#include "core/QueryConditions.h"

#include "platform/CodePage.h"
#include "platform/db/DataSet.h"

#include <QDate>
#include <QSet>

namespace {

const QString kValueMissing = QStringLiteral("必须有一个查找的值");

bool IsKind(const QString& kind, std::initializer_list<const char*> kinds) {
    for (const char* k : kinds)
        if (kind == QLatin1String(k)) return true;
    return false;
}

bool IsLike(const QString& op) { return op.compare(QLatin1String("Like"), Qt::CaseInsensitive) == 0; }

// Makes typed wildcards literal: "5%_a" becomes "5\%\_a". The backslash is escaped too, or a typed
// one would act as the escape for the character after it.
QString EscapeLike(const QString& text) {
    QString out;
    out.reserve(text.size() + 4);
    for (QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_')) out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

// Builds one fragment; the first failing check leaves its prompt.
class Builder {
public:
    Builder(const TFieldsData& field, const TFindValues& values) : f(field), v(values) {}

    TFindResult Build();

private:
    // Returns false in every case, so a check can record its prompt and fail in one expression.
    bool Refuse(const QString& prompt, TFindFocus focus) {
        r.Prompt = prompt;
        r.Focus = focus;
        return false;
    }
    // Blanks alone count as missing, but the value itself is passed on untrimmed.
    bool Required(const QString& value, TFindFocus focus, const QString& prompt = kValueMissing) {
        return !value.trimmed().isEmpty() || Refuse(prompt, focus);
    }
    // A typed value that is compared is no longer than the column holds: a
    // longer one finds nothing, and one long enough fails in SQLite as a
    // pattern, which the user would read as a database error.
    bool Fits(const QString& value, TFindFocus focus) {
        // The length is counted in GBK bytes on the text as typed, before escapes and wildcards
        // are added. With a limit of 10, five Chinese characters fit and six, at 12 bytes, do not.
        if (CodePage::GbkLength(value) <= v.MaxBytes) return true;
        return Refuse(FindValueTooLong(v.MaxBytes), focus);
    }
    // The value as it is compared: a pattern with "Like", a number for a
    // number column (refused when it reads as none), else the text.
    bool Value(const QString& text, TFindFocus focus, QVariant& out) {
        // Like is tested before the number kind, so with it even a number column gets a text
        // pattern and no number check.
        if (IsLike(v.Operator)) {
            out = LikeContainsPattern(text);
            return true;
        }
        if (f.FieldKind == QLatin1String("N")) {
            bool ok = false;
            const double n = text.trimmed().toDouble(&ok);
            if (!ok) return Refuse(QStringLiteral("查找的值必须是数字"), focus);
            out = n;
            return true;
        }
        out = text;
        return true;
    }
    // column op ?, with LIKE written with its escape.
    TSqlCondition Compare(const QString& column, const QVariant& value) const {
        // Operator ">=" on column "a.QTY" gives "a.QTY >= ?" with one parameter.
        const QString op = IsLike(v.Operator) ? QString::fromLatin1(kLikeEscaped)
                                              : QLatin1Char(' ') + v.Operator + QStringLiteral(" ?");
        return {column + op, {value}};
    }
    // The checks run from left to right and stop at the first failure, which keeps that one's
    // prompt. Kinds that pass ")" as `close` need a FieldName that leaves a bracket open, such as
    // the start of a subquery.
    bool Plain(const QString& text, TFindFocus focus, const QString& close = QString()) {
        QVariant value;
        if (!Required(text, focus) || !Fits(text, focus) || !Value(text, focus, value)) return false;
        r.Fragment = Compare(FindColumn(f), value);
        r.Fragment.text += close;
        r.DisplayValue = text;
        return true;
    }
    bool Date();
    bool YearMonth();
    bool PickedKey(const QString& close);
    bool PopupCondition();

    // Both are references, so the field and the values must outlive the builder.
    const TFieldsData& f;
    const TFindValues& v;
    TFindResult r;
};

// Here ValueList holds the name of the key column, which is compared in place of FieldName.
QString KeyColumn(const TFieldsData& f) {
    return f.TableAlias.isEmpty() ? f.ValueList : f.TableAlias + QLatin1Char('.') + f.ValueList;
}

bool Builder::Date() {
    if (!Required(v.Box, TFindFocus::Box, QStringLiteral("必须有一个查找的日期"))) return false;
    QDate d;
    // The length test refuses "2000-8-8", which has only eight characters, whatever the parser
    // would accept.
    if (v.Box.size() != 10 || !QXFun::TryParseDate(v.Box, d))
        return Refuse(QStringLiteral("错误的日期格式,正确的日期格式如2000年8月8日是:“2000-08-08”"), TFindFocus::Box);
    r.DisplayValue = v.Box;
    // Dates are stored as "yyyy-mm-dd" texts, whose order is the date's.
    const QString iso = d.toString(QStringLiteral("yyyy-MM-dd"));
    if (f.FindKind == QLatin1String("DLS")) {
        // For "DLS" the ValueList is more condition text that follows the column, and the bracket
        // added below closes what the field's text opened.
        r.Fragment = Compare(FindColumn(f) + QLatin1Char(' ') + f.ValueList, iso);
        r.Fragment.text += QLatin1Char(')');
        return true;
    }
    // A "D" column is compared with the reformatted date, another kind with the text as typed;
    // Like replaces either with a contains pattern.
    QVariant value = f.FieldKind == QLatin1String("D") ? QVariant(iso) : QVariant(v.Box);
    if (IsLike(v.Operator)) value = LikeContainsPattern(v.Box);
    r.Fragment = Compare(FindColumn(f), value);
    return true;
}

bool Builder::YearMonth() {
    if (!Required(v.Year, TFindFocus::Year, QStringLiteral("必须有一个查找的年份"))) return false;
    if (v.Year.size() != 4) return Refuse(QStringLiteral("错误的年份,正确的年份如2000年是:“2000”"), TFindFocus::Year);
    if (!Required(v.Month, TFindFocus::Month, QStringLiteral("必须有一个查找的月份"))) return false;
    // Two digits are needed because the comparison below is textual: "8" would never equal the
    // "08" in a stored date.
    if (v.Month.size() != 2) return Refuse(QStringLiteral("错误的月份,正确的月份如8月是:“08”"), TFindFocus::Month);
    r.DisplayValue = v.Year + QStringLiteral("年") + v.Month + QStringLiteral("月");
    // A text column is compared with the displayed form itself, for example "2000年08月".
    if (f.FieldKind == QLatin1String("C")) {
        r.Fragment = Compare(FindColumn(f), IsLike(v.Operator) ? LikeContainsPattern(r.DisplayValue) : r.DisplayValue);
        return true;
    }
    // The year and month of a "yyyy-mm-dd" date are its first seven characters.
    r.Fragment = Compare(QStringLiteral("substr(%1, 1, 7)").arg(FindColumn(f)), v.Year + QLatin1Char('-') + v.Month);
    return true;
}

bool Builder::PickedKey(const QString& close) {
    if (!Required(v.Box, TFindFocus::Box)) return false;
    if (v.PopupId.empty()) return Refuse(QStringLiteral("必须从弹出的窗口里选择一个值"), TFindFocus::Box);
    // The key belongs to the text that was picked. If the box were edited afterwards, the search
    // would use a key other than the one the user sees.
    if (v.Box != v.PopupValue) return Refuse(QStringLiteral("选择出来的值不能改变"), TFindFocus::Box);
    QVariant value;
    // Like on a picked key matches from the start of the key, not anywhere in it: "0102" also
    // finds "010203", but not "990102".
    if (IsLike(v.Operator)) value = LikePrefixPattern(v.PopupId.text);
    else if (!Value(v.PopupId.text, TFindFocus::Box, value)) return false;
    r.Fragment = Compare(KeyColumn(f), value);
    r.Fragment.text += close;
    r.DisplayValue = v.Box;
    return true;
}

// Cuts a condition at a marker: the text before it with the values of its
// "?" marks, and the rest with the others.
std::pair<TSqlCondition, TSqlCondition> SplitAt(const TSqlCondition& c, qsizetype at, qsizetype skip) {
    // Parameters are shared out by counting "?" marks, so a "?" may stand in the text only as a
    // mark. Cutting "A = ? @ B = ?" at "@" gives the first value to the head and the second to the
    // tail; `skip` drops the marker itself.
    TSqlCondition head{c.text.left(at), {}};
    const qsizetype marks = head.text.count(QLatin1Char('?'));
    head.params = c.params.mid(0, marks);
    TSqlCondition tail{c.text.mid(at + skip), c.params.mid(marks)};
    return {head, tail};
}

bool Builder::PopupCondition() {
    if (!Required(v.Box, TFindFocus::Box)) return false;
    // An empty condition would leave "()" in the caller's statement.
    if (v.PopupId.empty()) return Refuse(QStringLiteral("必须从弹出的窗口里选择一个值"), TFindFocus::Box);
    r.DisplayValue = v.Box;
    TSqlCondition id = v.PopupId;
    if (f.FindKind == QLatin1String("BS")) {
        r.Fragment = id;
    } else if (f.FindKind == QLatin1String("LBS")) {
        // The bare FieldName is used here, without the table alias, followed by the popup's
        // condition and the closing bracket.
        r.Fragment = {f.FieldName + QLatin1Char(' ') + id.text + QLatin1Char(')'), id.params};
    } else {  // BF
        QVariant value;
        if (!Fits(v.Box, TFindFocus::Box) || !Value(v.Box, TFindFocus::Box, value)) return false;
        const TSqlCondition built = Compare(FindColumn(f), value);
        // Everything from "@" on is dropped together with its values, and the result tells the
        // caller that the relation is fixed. This comes before the star is sought, so a star
        // behind "@" has no effect.
        if (const qsizetype at = id.text.indexOf(QLatin1Char('@')); at >= 0) {
            id = SplitAt(id, at, 1).first;
            r.RelationFixed = true;
        }
        // The first star is the place for the typed comparison: "(*)" with "NAME = ?" becomes "(
        // NAME = ? )". The parameters are joined in the same order as the texts, or values would
        // land on the wrong marks.
        if (const qsizetype star = id.text.indexOf(QLatin1Char('*')); star >= 0) {
            const auto [before, after] = SplitAt(id, star, 1);
            r.Fragment.text = (before.text + QLatin1Char(' ') + built.text + QLatin1Char(' ') + after.text).trimmed();
            r.Fragment.params = before.params + built.params + after.params;
        } else {
            r.Fragment = id;
        }
    }
    return true;
}

// The kinds handled here must match those in FindSetupOf, which decides the control that supplies
// Text, List, Box or Year and Month. An unknown kind matches no branch and yields an empty
// fragment without a prompt being set.
TFindResult Builder::Build() {
    const QString& k = f.FindKind;
    bool ok = false;
    if (IsKind(k, {"T", "LT"})) ok = Plain(v.Text, TFindFocus::Text);
    else if (k == QLatin1String("LS")) ok = Plain(v.Text, TFindFocus::Text, QStringLiteral(")"));
    else if (IsKind(k, {"B", "S"})) ok = Plain(v.List, TFindFocus::List);
    else if (k == QLatin1String("BLS")) ok = Plain(v.List, TFindFocus::List, QStringLiteral(")"));
    else if (IsKind(k, {"DT", "DSF"})) ok = Plain(v.Box, TFindFocus::Box);
    else if (k == QLatin1String("LDT")) ok = Plain(v.Box, TFindFocus::Box, QStringLiteral(")"));
    else if (IsKind(k, {"D", "DLS"})) ok = Date();
    else if (k == QLatin1String("Y")) ok = YearMonth();
    else if (k == QLatin1String("DS")) {
        QVariant value;
        ok = Required(v.Box, TFindFocus::Box) && Fits(v.Box, TFindFocus::Box) && Value(v.Box, TFindFocus::Box, value);
        if (ok) {
            // The comparison is built first and then wrapped as text, so its parameter stays
            // valid. With key "a.DEPT_ID", SubField "ID", SubTable "DEPT" and SubKey "NAME", "="
            // gives "a.DEPT_ID IN (SELECT ID FROM DEPT WHERE NAME = ?)".
            r.Fragment = Compare(f.SubKey, value);
            r.Fragment.text = KeyColumn(f) + QStringLiteral(" IN (SELECT ") + f.SubField + QStringLiteral(" FROM ") +
                              f.SubTable + QStringLiteral(" WHERE ") + r.Fragment.text + QLatin1Char(')');
            r.DisplayValue = v.Box;
        }
    } else if (IsKind(k, {"ES", "ESB"})) ok = PickedKey(QString());
    else if (k == QLatin1String("ELS")) ok = PickedKey(QStringLiteral(")"));
    else if (IsKind(k, {"BF", "BS", "LBS"})) ok = PopupCondition();
    else if (k == QLatin1String("BT")) {
        // "BT" searches with a contains pattern whatever the operator is. Outer blanks are left
        // out of the length and the pattern but stay in the displayed value.
        ok = Required(v.Box, TFindFocus::Box) && Fits(v.Box.trimmed(), TFindFocus::Box);
        if (ok) {
            r.Fragment = {FindColumn(f) + QString::fromLatin1(kLikeEscaped), {LikeContainsPattern(v.Box.trimmed())}};
            r.DisplayValue = v.Box;
        }
    }
    // A refused search returns no condition; the prompt and the focus stay for the caller to show.
    if (!ok) r.Fragment = TSqlCondition();
    return r;
}

}  // namespace

QString FindColumn(const TFieldsData& field) {
    return field.TableAlias.isEmpty() ? field.FieldName : field.TableAlias + QLatin1Char('.') + field.FieldName;
}

QString FindValueTooLong(int maxBytes) {
    return QStringLiteral("查找的值太长,最多只能有%1个字节(一个汉字算两个字节)").arg(maxBytes);
}

int FindValueLimit(const TFieldsData& field, const QString& databaseName) {
    // A field that is an expression, or a name no table holds, has no width.
    if (!IsSqlName(field.FieldName) || !db::Database::Find(databaseName)) return kFindValueMaxBytes;
    // The column is looked up by name in every table of the database and the widest declaration
    // counts: widths 20 and 50 give 50.
    int widest = 0;
    try {
        const std::unique_ptr<db::DataSet> columns = QXFun::OpenSql(
            databaseName,
            QStringLiteral("SELECT p.type FROM sqlite_schema AS m JOIN pragma_table_info(m.name) AS p "
                           "WHERE m.type = 'table' AND p.name = ? COLLATE NOCASE"),
            {field.FieldName});
        for (columns->First(); !columns->Eof(); columns->Next()) {
            const int width = db::SizeFromDecl(columns->Fields(0)->AsString().toUtf8().constData());
            // One column without a usable width makes the whole answer the general limit, since a
            // longer value could be valid there.
            if (width <= 0) return kFindValueMaxBytes;
            widest = qMax(widest, width);
        }
    } catch (const Exception&) {
        // A failed schema query only costs the narrower limit; it does not stop the search.
        return kFindValueMaxBytes;
    }
    return widest > 0 ? widest : kFindValueMaxBytes;
}

TFindSetup FindSetupOf(const TFieldsData& field) {
    const QString& k = field.FindKind;
    const bool number = field.FieldKind == QLatin1String("N");
    TFindSetup s;
    if (IsKind(k, {"T", "LS", "LT"})) {
        s.Input = TFindInput::Text;
        s.NumbersOnly = number;
        s.RemoveLike = number;
    } else if (IsKind(k, {"DT", "LDT", "DSF", "DS"})) {
        s.Input = TFindInput::Box;
        s.Popup = true;
        // Number fields lose Like for "DT" and "LDT" only; "DS" and "DSF" keep it.
        s.RemoveLike = number && IsKind(k, {"DT", "LDT"});
    } else if (IsKind(k, {"D", "DLS"})) {
        s.Input = TFindInput::Box;
        s.RemoveLike = true;
        s.DatePicker = true;
    } else if (k == QLatin1String("Y")) {
        s.Input = TFindInput::YearMonth;
        s.RemoveLike = true;
    } else if (IsKind(k, {"B", "BLS"})) {
        s.Input = TFindInput::List;
        s.RemoveLike = true;
    } else if (k == QLatin1String("S")) {
        s.Input = TFindInput::List;
        s.FilledBySql = true;
    } else if (IsKind(k, {"ES", "ELS"})) {
        s.Input = TFindInput::Box;
        s.Colour = TFindValueColour::Red;
        s.RemoveLike = true;
        s.Popup = true;
    } else if (k == QLatin1String("ESB")) {
        s.Input = TFindInput::Box;
        s.ReadOnly = true;
        s.Colour = TFindValueColour::Blue;
        s.RemoveLike = true;
        s.Popup = true;
    } else if (IsKind(k, {"BS", "LBS", "BF"})) {
        s.Input = TFindInput::Box;
        s.ReadOnly = true;
        s.Colour = TFindValueColour::Blue;
        // "BS" and "LBS" take their condition from the popup and never read the operator. "BF"
        // does read it, so its relation starts at equals and becomes fixed only when the picked
        // condition holds "@".
        s.RelationFixed = k != QLatin1String("BF");
        s.RelationEquals = k == QLatin1String("BF");
        s.Popup = true;
    } else if (k == QLatin1String("BT")) {
        s.Input = TFindInput::Box;
        s.RelationFixed = true;
        s.Popup = true;
    }
    return s;
}

TFindResult BuildFindCondition(const TFieldsData& field, const TFindValues& values) {
    return Builder(field, values).Build();
}

QString LikeContainsPattern(const QString& text) {
    return QLatin1Char('%') + EscapeLike(text) + QLatin1Char('%');
}

QString LikePrefixPattern(const QString& text) { return EscapeLike(text) + QLatin1Char('%'); }

// The fragments are joined without a separator, so each must bring its own AND or OR and blanks:
// "A = ?" and " AND B = ?" give "(A = ? AND B = ?)". With no text at all the result stays empty
// instead of "()".
TSqlCondition JoinConditionList(const QList<TSqlCondition>& fragments) {
    TSqlCondition c;
    for (const TSqlCondition& f : fragments) {
        c.text += f.text;
        c.params += f.params;
    }
    if (!c.text.isEmpty()) c.text = QLatin1Char('(') + c.text + QLatin1Char(')');
    return c;
}
