/*
 * Supplies the gift register, the gifts of one client and the gift catalogue with column
 * descriptions, insert and uniqueness rules, write statements, queries, status decisions and row
 * colours. The table kRegister feeds the register's grid, print fields and SELECT as well as the
 * two shorter lists, so a changed row reaches them together. The insert rules read the global
 * RunContext at the moment of the call. Only TGiftValueArithmetic keeps state: it needs its texts
 * loaded, editing switched on and the focused box reported before Changed can derive one box from
 * another.
 */
#include "GiftRules.h"

#include "core/QXFunTrees.h"
#include "core/RecordRulesUnit.h"
#include "core/RunContext.h"
#include "core/StatusRules.h"
#include "framework/search/FindConditionUnit.h"
#include "platform/Money.h"

namespace GiftRules {

// Both texts are the values held in STATUS, and the status and colour rules compare them character
// for character. Rewording one would leave records already stored with the old text outside those
// rules.
const char* const kNotGiven = "未赠送";
const char* const kGiven = "已赠送";
const char* const kGroup = "客户服务管理";
const char* const kProgram = "客户礼品赠送管理";
const char* const kCatalogueGroup = "基本数据录入编辑";
const char* const kCatalogueProgram = "礼品资料录入编辑";
const char* const kTopRegion = "G001";

// ---- records ------------------------------------------------------------------

namespace {

const QString kTable = QStringLiteral("QX_CLIENT_GIFT_TABLE");
// The rows of kRegister use the first 22 slots and the rest stay default-constructed. The table
// may not outgrow this number, because the loops below write by row index.
constexpr int kSlots = 38;

// Captions and footers are converted as UTF-8, the other strings as Latin-1, so Chinese text
// belongs only in those two fields.
struct TColumn {
    const char* name;
    const char* caption;  // nullptr: the client caption
    const char* kind;
    bool required;
    int width;  // 0 default, -1 hidden
    const char* footer;
    const char* find;
    const char* alias;
    bool optionalClient;  // no entry without a caption
};

// The register's columns in their order.
const TColumn kRegister[] = {
    {"STATUS", "状态", "C", true, 0, "合计", "B", "A", false},
    {"GIFT_ID", "赠送编号", "C", true, 0, "@Count", "T", "A", false},
    {"GIFT_DATE", "赠送日期", "D", true, 0, "", "D", "A", false},
    {"CLIENT_ID", nullptr, "C", false, 20, "", "T", "B", false},
    {"CLIENT_NAME", nullptr, "C", false, 30, "", "T", "B", false},
    {"CLIENT_REGION_NAME", "客户区域", "C", false, -1, "", "", "", false},
    {"CLIENT_RELATION_NAME", nullptr, "C", false, -1, "", "T", "B", true},
    {"CLIENT_PHONE", nullptr, "C", false, -1, "", "BS", "B", true},
    {"CLIENT_ADD", nullptr, "C", false, -1, "", "T", "B", true},
    {"GIFT_NAME", "礼品名称", "C", true, 0, "", "DT", "A", false},
    {"GIFT_PRICE", "礼品单价", "N", false, 0, "", "T", "A", false},
    {"GIFT_NUMBER", "赠送数量", "N", false, 0, "@Sum", "", "A", false},
    {"GIFT_MONEY", "礼品价值", "N", false, 21, "@Sum", "T", "A", false},
    {"GIFT_EMPLOYEE_NAME", "经办人员", "C", false, 0, "", "DT", "A", false},
    {"NOTE", "备注", "C", false, 0, "", "T", "A", false},
    {"VERIFY_NAME", "审核人员", "C", false, 0, "", "T", "A", false},
    {"VERIFY_DATE", "审核日期", "D", false, 0, "", "D", "A", false},
    {"CREATE_NAME", "建档人员", "C", false, 0, "", "T", "A", false},
    {"CREATE_DATE", "建档日期", "D", false, 0, "", "D", "A", false},
    {"EDIT_NAME", "修改人员", "C", false, 0, "", "T", "A", false},
    {"EDIT_DATE", "修改日期", "D", false, 0, "", "D", "A", false},
    {"CLIENT_RECORD_ID", "CLIENT_RECORD_ID", "C", false, -1, "", "", "", false},
};

// Turns one table row into a field description. A width of -1 both clears the flag handed to
// Described and is stored as Width, while 0 keeps the column in view at its default width.
TFieldsData Entry(const TColumn& c, const QString& caption) {
    TFieldsData d = RecordRules::Described(QLatin1String(c.name), caption, QLatin1String(c.kind), c.required,
                                           c.width >= 0, QLatin1String(c.find));
    d.Width = c.width;
    d.TableAlias = QLatin1String(c.alias);
    d.FooterKind = QString::fromUtf8(c.footer);
    // The footer field is set for a fixed text such as "合计" as well as for "@Sum" and "@Count"; a
    // column without a footer leaves it empty.
    if (!d.FooterKind.isEmpty()) d.FooterField = d.FieldName;
    return d;
}

// The caption of a register column, or nothing when it has no entry.
std::optional<QString> CaptionOf(const TColumn& c, const TClientCaption& clientCaption) {
    if (c.caption) return QString::fromUtf8(c.caption);
    // An empty std::function throws when called, so a missing lookup is treated like one that
    // found no caption.
    const QString caption = clientCaption ? clientCaption(QLatin1String(c.name)) : QString();
    // Only the related client columns drop out here. CLIENT_ID and CLIENT_NAME come back with an
    // empty caption instead, so they keep their entry even when the lookup knows nothing about
    // them.
    if (caption.isEmpty() && c.optionalClient) return std::nullopt;
    return caption;
}

}  // namespace

TFieldsDataArray RegisterColumns(const TClientCaption& clientCaption) {
    TFieldsDataArray out(kSlots);
    int i = 0;
    for (const TColumn& c : kRegister) {
        const std::optional<QString> caption = CaptionOf(c, clientCaption);
        if (caption) {
            out[i] = Entry(c, *caption);
            if (out[i].FieldName == u"STATUS") {
                // The choices are one text joined by a semicolon, "未赠送;已赠送", so neither status may
                // itself contain a semicolon.
                out[i].ValueList = QString::fromUtf8(kNotGiven) + QLatin1Char(';') + QString::fromUtf8(kGiven);
            } else if (out[i].FieldName == u"GIFT_MONEY") {
                out[i].IsMoney = 1;
                out[i].MinDigits = 12;
            }
        }
        ++i;  // an uncaptioned client column keeps its slot, empty
    }
    return out;
}

TPrintFieldsArray RegisterPrintFields(const TClientCaption& clientCaption) {
    TPrintFieldsArray out(kSlots);
    // Stops before the last table row, index 21, which is the hidden CLIENT_RECORD_ID. A row added
    // to kRegister moves that boundary, so this bound has to move with it.
    for (int i = 0; i < 21; ++i) {
        const std::optional<QString> caption = CaptionOf(kRegister[i], clientCaption);
        // Writes to the same index as RegisterColumns, so a skipped client column leaves a gap
        // here too and slot i means the same column in both arrays.
        if (caption) out[i] = {QLatin1String(kRegister[i].name), *caption, QStringLiteral("D"), true, true};
    }
    return out;
}

namespace {

// The register's columns named in `order`, for a list of its own: nothing
// searched, no alias, only the record key hidden; the value in ledger
// style, 16 wide with at least 9 boxes. A client column takes its caption
// from `clientCaption`.
TFieldsDataArray ListColumns(std::initializer_list<const char*> order, const TClientCaption& clientCaption,
                             bool amountsRequired) {
    TFieldsDataArray out(int(order.size()));
    int i = 0;
    for (const char* name : order) {
        // Searches the table by name for each requested column. A name kRegister lacks leaves its
        // slot default-constructed, yet the index still advances, so later columns keep their
        // places.
        for (const TColumn& c : kRegister) {
            if (qstrcmp(c.name, name) != 0) continue;
            // Works on a copy, because kRegister is shared with the register itself and must keep
            // its own search codes, aliases and widths.
            TColumn own = c;
            own.find = "";
            own.alias = "";
            // Drops the register's widths, so CLIENT_ID goes from 20 to the default 0. The footers
            // are not reset and carry over from the register.
            own.width = qstrcmp(name, "CLIENT_RECORD_ID") == 0 ? -1 : 0;
            if (amountsRequired && (qstrcmp(name, "GIFT_PRICE") == 0 || qstrcmp(name, "GIFT_NUMBER") == 0 ||
                                    qstrcmp(name, "GIFT_MONEY") == 0))
                own.required = true;
            // Bypasses CaptionOf on purpose of the fixed list: a client column without a caption
            // still gets an entry, with an empty caption, instead of an empty slot.
            out[i] = Entry(own, c.caption       ? QString::fromUtf8(c.caption)
                                : clientCaption ? clientCaption(QLatin1String(name))
                                                : QString());
            if (qstrcmp(name, "STATUS") == 0)
                out[i].ValueList = QString::fromUtf8(kNotGiven) + QLatin1Char(';') + QString::fromUtf8(kGiven);
            if (qstrcmp(name, "GIFT_MONEY") == 0) {
                out[i].IsMoney = 1;
                // Has to follow Entry, which has just stored the default width 0. The register
                // itself shows the same column with width 21 and 12 digits.
                out[i].Width = 16;
                out[i].MinDigits = 9;
            }
        }
        ++i;
    }
    return out;
}

}  // namespace

TFieldsDataArray ClientColumns() {
    // No client column is named here, so the empty caption function is never asked. The final true
    // makes price, quantity and value required, which the register leaves optional.
    return ListColumns({"STATUS", "GIFT_ID", "GIFT_DATE", "GIFT_NAME", "GIFT_PRICE", "GIFT_NUMBER", "GIFT_MONEY",
                        "GIFT_EMPLOYEE_NAME", "NOTE", "VERIFY_NAME", "VERIFY_DATE", "EDIT_NAME", "EDIT_DATE",
                        "CREATE_NAME", "CREATE_DATE", "CLIENT_RECORD_ID"},
                       {}, true);
}

TFieldsDataArray DetailColumns(const TClientCaption& clientCaption) {
    // Takes CLIENT_ID and CLIENT_NAME from the register's rows, hence the caption lookup. The
    // false keeps the amounts as optional as they are in the register.
    return ListColumns({"STATUS", "GIFT_ID", "GIFT_DATE", "CLIENT_ID", "CLIENT_NAME", "GIFT_NAME", "GIFT_PRICE",
                        "GIFT_NUMBER", "GIFT_MONEY", "NOTE", "VERIFY_NAME", "VERIFY_DATE", "EDIT_NAME", "EDIT_DATE",
                        "CREATE_NAME", "CREATE_DATE", "CLIENT_RECORD_ID"},
                       clientCaption, false);
}

TInsertDataArray Inserts(bool autoNumbering) {
    using RecordRules::Rule;
    // The size has to match the rules assigned below: the fifth slot exists only with automatic
    // numbering, and index 4 would otherwise lie outside the array.
    TInsertDataArray inserts(autoNumbering ? 5 : 4);
    // User and date are copied when the array is built. A caller that keeps the array past
    // midnight or a change of user would go on inserting the old values.
    inserts[0] = Rule(QStringLiteral("CREATE_NAME"), QStringLiteral("A"), RunContext.UserName);
    inserts[1] = Rule(QStringLiteral("CREATE_DATE"), QStringLiteral("A"), RunContext.Today);
    inserts[2] = Rule(QStringLiteral("GIFT_DATE"), QStringLiteral("A"), RunContext.Today);
    inserts[3] = Rule(QStringLiteral("STATUS"), QStringLiteral("A"), QString::fromUtf8(kNotGiven));
    // The length 12 holds the year's four digits and the eight of the serial.
    if (autoNumbering) inserts[4] = Rule(QStringLiteral("GIFT_ID"), QStringLiteral("Y"), QString(), 12);
    return inserts;
}

TEditDataArray Edits() { return RecordRules::AuditEdits(); }

TCheckDataArray Checks() {
    TCheckDataArray checks(1);
    checks[0] = RecordRules::Unique(kTable, QStringLiteral("GIFT_ID"), {QStringLiteral("GIFT_ID")},
                                    QStringLiteral("赠送编号重复"));
    return checks;
}

namespace {

// The OLD_ parameters stand for the values before the edit. Both key columns are also among the
// written ones, so searching by the new values would miss the row whenever the number or the
// client was changed.
const QString kKeyWhere = QStringLiteral("where GIFT_ID = :OLD_GIFT_ID AND CLIENT_RECORD_ID = :OLD_CLIENT_RECORD_ID");

}  // namespace

void SetStatements(db::UpdateSql* update) {
    // Lists only columns of the gift table itself. The client's name, phone, address and region
    // reach the register through the join and belong to another table, so they must stay out of
    // this list.
    RecordRules::SetWriteStatements(
        update, kTable,
        {QStringLiteral("GIFT_ID"), QStringLiteral("CLIENT_RECORD_ID"), QStringLiteral("GIFT_DATE"),
         QStringLiteral("GIFT_NAME"), QStringLiteral("GIFT_PRICE"), QStringLiteral("GIFT_NUMBER"),
         QStringLiteral("GIFT_MONEY"), QStringLiteral("GIFT_EMPLOYEE_NAME"), QStringLiteral("NOTE"),
         QStringLiteral("STATUS"), QStringLiteral("VERIFY_NAME"), QStringLiteral("VERIFY_DATE"),
         QStringLiteral("EDIT_NAME"), QStringLiteral("EDIT_DATE"), QStringLiteral("CREATE_NAME"),
         QStringLiteral("CREATE_DATE")},
        kKeyWhere);
}

void SetStatusStatements(db::UpdateSql* update) {
    // Leaves out date, gift, amounts and note, so a status change carries only the status and its
    // audit pair besides the two keys.
    RecordRules::SetWriteStatements(
        update, kTable,
        {QStringLiteral("GIFT_ID"), QStringLiteral("CLIENT_RECORD_ID"), QStringLiteral("STATUS"),
         QStringLiteral("VERIFY_NAME"), QStringLiteral("VERIFY_DATE")},
        kKeyWhere);
}

// ---- value arithmetic --------------------------------------------------------

namespace {

// The chain ends within a few steps (a rounded quotient times the quantity
// rounds back to itself); the bound only guards against a loop.
constexpr int kMaxChain = 16;

}  // namespace

QString TGiftValueArithmetic::Product(const QString& price, const QString& number) {
    // Rounds to two decimals after multiplying: "12.50" times "3" gives "37.5". A text that is no
    // number counts as 0, and so the product does too.
    return Money::FromText(price).Times(Money::FromText(number), 2).ToText();
}

QString TGiftValueArithmetic::Quotient(const QString& money, const QString& number) {
    const Money quantity = Money::FromText(number);
    // Guards the division: a zero, negative or unreadable quantity yields an empty price instead
    // of a number. Otherwise "10" over "3" gives "3.33".
    if (quantity <= Money()) return QString();
    return Money::FromText(money).DividedRounded(quantity, 2).ToText();
}

// Returns a reference into m_texts, so assigning through it changes the stored state. Money leaves
// the switch and is answered by the last line, which gives every path a return value.
QString& TGiftValueArithmetic::TextOf(TValueBox box) {
    switch (box) {
    case TValueBox::Price: return m_texts.Price;
    case TValueBox::Number: return m_texts.Number;
    case TValueBox::Money: break;
    }
    return m_texts.Money;
}

// At most one of the two flags is set after entering quantity or value. Entering the price box
// changes neither, since the price rule needs no focus, so the box being left must report its own
// Leave.
void TGiftValueArithmetic::Enter(TValueBox box) {
    if (box == TValueBox::Number) {
        m_numberFocused = true;
        m_moneyFocused = false;
    } else if (box == TValueBox::Money) {
        m_moneyFocused = true;
        m_numberFocused = false;
    }
}

// Clears only the flag of the box named, so a Leave that arrives after the next box's Enter cannot
// cancel the new focus.
void TGiftValueArithmetic::Leave(TValueBox box) {
    if (box == TValueBox::Number) m_numberFocused = false;
    else if (box == TValueBox::Money) m_moneyFocused = false;
}

// Stores the new text, then lets each change trigger the next. With quantity 3 and the value box
// focused, typing 10 sets the price to 3.33; the changed price sets the value to 9.99; that gives
// 3.33 again, which changes nothing and ends the chain.
const TGiftValueArithmetic::TTexts& TGiftValueArithmetic::Changed(TValueBox box, const QString& text) {
    QString& slot = TextOf(box);
    // A caller that copies the returned texts back into its boxes reports texts already held here.
    // Stopping at once keeps such echoes from starting another chain.
    if (slot == text) return m_texts;
    slot = text;
    // Outside editing the text is still remembered but nothing is derived from it, so showing a
    // stored record does not recalculate its amounts.
    if (!m_editing) return m_texts;
    std::optional<TValueBox> changed = box;
    for (int step = 0; changed && step < kMaxChain; ++step) {
        const TValueBox now = *changed;
        changed.reset();
        // Each rule writes one box; a write that changes its text is the
        // next change of the chain.
        TValueBox target = TValueBox::Money;
        QString written;
        // Quantity acts only when typed, price on any change. Typing quantity 4 at price 12.5
        // writes the value 50; the chain then stops, because the value box has no focus, and the
        // price stays as entered.
        if (now == TValueBox::Price || (now == TValueBox::Number && m_numberFocused)) {
            written = Product(m_texts.Price, m_texts.Number);
        } else if (now == TValueBox::Money && m_moneyFocused) {
            target = TValueBox::Price;
            written = Quotient(m_texts.Money, m_texts.Number);
        } else {
            break;
        }
        QString& out = TextOf(target);
        // Compares texts, not amounts: "10.00" and "10" differ, so the box is rewritten and the
        // chain takes another step.
        if (out != written) {
            out = written;
            changed = target;
        }
    }
    return m_texts;
}

// ---- the register's statement -----------------------------------------------

QList<TSortEntry> SortEntries(bool dateDescending) {
    // A sixth entry by consumption points would sort by a column the gift
    // table lacks, and every build would fail until the next search.
    return {
        {QStringLiteral("按赠送日期排序"), dateDescending ? QStringLiteral(" ORDER BY A.GIFT_DATE DESC,A.GIFT_ID DESC")
                                                          : QStringLiteral(" ORDER BY A.GIFT_DATE,A.GIFT_ID")},
        {QStringLiteral("按赠送编号排序"), dateDescending
                                               ? QStringLiteral(" ORDER BY A.GIFT_ID DESC,A.GIFT_DATE DESC,A.GIFT_NAME")
                                               : QStringLiteral(" ORDER BY A.GIFT_ID,A.GIFT_DATE,A.GIFT_NAME")},
        {QStringLiteral("按礼品名称排序"), QStringLiteral(" ORDER BY A.GIFT_NAME,A.GIFT_DATE,A.GIFT_ID")},
        {QStringLiteral("按赠送数量排序"), QStringLiteral(" ORDER BY A.GIFT_NUMBER,A.GIFT_DATE,A.GIFT_ID")},
        {QStringLiteral("按礼品价值排序"), QStringLiteral(" ORDER BY A.GIFT_MONEY,A.GIFT_DATE,A.GIFT_ID")},
    };
}

// Starts with a space because it is appended directly to the finished WHERE clause. It is
// ascending whatever the date-order switch says.
QString DefaultOrder() { return QStringLiteral(" ORDER BY A.GIFT_DATE,A.GIFT_ID"); }

QString NoRowCondition() {
    // Names no column: both joined tables carry CLIENT_RECORD_ID, so a
    // bare one would be ambiguous and the list would fail to open.
    return QStringLiteral("(1 = 0)");
}

TSqlCondition RegionPart(const QString& selectedRegion) {
    // An empty condition means no region filter at all, so the top node also shows clients that
    // have no region.
    if (selectedRegion.isEmpty() || selectedRegion == QLatin1String(kTopRegion)) return {};
    return QXFun::GetTreeNodeAndSubIds(QXFun::TTreeKind::Region, selectedRegion, QStringLiteral("B"));
}

QString JoinedSelect(const QStringList& columns) {
    // Decides the table prefix: a name missing from this list is taken from A. CLIENT_RECORD_ID is
    // deliberately resolved that way, as both tables have it. A new client column must be added
    // here or the statement will ask the gift table for it.
    static const QStringList client{
        QStringLiteral("CLIENT_ID"),    QStringLiteral("CLIENT_NAME"), QStringLiteral("CLIENT_RELATION_NAME"),
        QStringLiteral("CLIENT_PHONE"), QStringLiteral("CLIENT_ADD"),  QStringLiteral("CLIENT_REGION_ID")};
    QStringList terms;
    for (const QString& c : columns) {
        // The region name lives in a third table. The sub-select gives NULL for a client whose
        // region has no row there, where another inner join would drop the gift from the list.
        if (c == u"CLIENT_REGION_NAME")
            terms << QStringLiteral(
                "(SELECT R.CLIENT_REGION_NAME FROM QX_CLIENT_REGION_TABLE R "
                "WHERE R.CLIENT_REGION_ID = B.CLIENT_REGION_ID) AS CLIENT_REGION_NAME");
        else terms << (client.contains(c) ? QStringLiteral("B.") : QStringLiteral("A.")) + c;
    }
    // The join condition already opens the WHERE clause, so further conditions are added with AND.
    // A gift without a matching client row does not appear.
    return QStringLiteral("SELECT ") + terms.join(QLatin1Char(',')) +
           QStringLiteral(
               " FROM QX_CLIENT_GIFT_TABLE A,QX_CLIENT_TABLE B WHERE A.CLIENT_RECORD_ID = B.CLIENT_RECORD_ID");
}

TSqlCondition RegisterStatement(const TSqlCondition& findCondition, const QString& selectedRegion,
                                const QString& sortOrder) {
    // The register's columns in their order, which the grid shows, then
    // the client's region the editor copies with the client.
    QStringList columns;
    for (const TColumn& c : kRegister) columns << QLatin1String(c.name);
    columns << QStringLiteral("CLIENT_REGION_ID");
    TSqlCondition out{JoinedSelect(columns), {}};
    // Text and bound values of a part are appended together, which keeps the values in the order
    // of their placeholders. No parentheses are added, so a condition with a top-level OR must
    // bring its own.
    for (const TSqlCondition& part : {findCondition, RegionPart(selectedRegion)}) {
        if (part.empty()) continue;
        out.text += QStringLiteral(" AND ") + part.text;
        out.params += part.params;
    }
    // The order goes last, as SQL demands, and is inserted as plain text without bound values; it
    // should come from SortEntries or DefaultOrder.
    out.text += sortOrder.isEmpty() ? DefaultOrder() : sortOrder;
    return out;
}

// ---- status -----------------------------------------------------------------

std::optional<QString> StatusChange(const QString& current, const QString& chosen) {
    // An empty result means there is nothing to write, whether the choice repeats the present
    // status or is unknown. The current status itself is not checked, so a record with some other
    // status can still be moved to one of the two.
    if (chosen == current) return std::nullopt;
    if (chosen != QString::fromUtf8(kNotGiven) && chosen != QString::fromUtf8(kGiven)) return std::nullopt;
    return chosen;
}

QStringList EditAllowedStatuses() { return {QString::fromUtf8(kNotGiven), QStringLiteral("未审核")}; }

bool MayEditOrDelete(const QString& status) { return !StatusRules::StatusRefused(status, EditAllowedStatuses(), {}); }

QString OtherStatus(const QString& current) {
    // Every status except "已赠送" leads to "已赠送", an empty one included.
    return current == QString::fromUtf8(kGiven) ? QString::fromUtf8(kNotGiven) : QString::fromUtf8(kGiven);
}

TRowColour ClientRowColour(const QString& status, bool selected) {
    // Tests for the given status, so an empty or unknown status is painted like an open one.
    // RegisterRowColour tests for "未赠送" instead and leaves such a row in the grid's own colours.
    if (status == QString::fromUtf8(kGiven)) return {};
    if (selected) return {QColor(), QColor(57, 180, 16)};
    return {QColor(152, 252, 224), QColor(Qt::black)};
}

TRowColour RegisterRowColour(const QString& status, bool selected) {
    if (status != QString::fromUtf8(kNotGiven)) return {};
    if (selected) return {QColor(), QColor(255, 210, 255)};
    return {QColor(255, 210, 255), QColor()};
}

// ---- catalogue --------------------------------------------------------------

TFieldsDataArray CatalogueColumns(bool withStockValue) {
    struct Row {
        const char* name;
        const char* caption;
        const char* kind;
        bool required;
        const char* footer;
        const char* find;
    };
    static const Row rows[] = {
        {"GIFT_NAME", "礼品名称", "C", true, "合计", "T"},
        {"GIFT_PRICE", "礼品单价", "N", true, "", "T"},
        {"GIFT_STORE_NUMBER", "库存数量", "N", true, "@Sum", "T"},
        {"GIFT_MONEY_STOREROOM", "价值金额", "N", false, "@Sum", ""},
        {"NOTE", "备注", "C", false, "", "T"},
        {"EDIT_NAME", "修改人员", "C", false, "", "T"},
        {"EDIT_DATE", "修改日期", "D", false, "", "D"},
        {"CREATE_NAME", "建档人员", "C", false, "", "T"},
        {"CREATE_DATE", "建档日期", "D", false, "", "D"},
    };
    // Nine rows with the stock value, eight without. The size must agree with the row skipped in
    // the loop, or the array would end in an empty column.
    TFieldsDataArray out(int(std::size(rows)) - (withStockValue ? 0 : 1));
    int i = 0;
    for (const Row& r : rows) {
        const bool stockValue = qstrcmp(r.name, "GIFT_MONEY_STOREROOM") == 0;
        if (stockValue && !withStockValue) continue;
        TFieldsData d = RecordRules::Described(QLatin1String(r.name), QString::fromUtf8(r.caption),
                                               QLatin1String(r.kind), r.required, true, QLatin1String(r.find));
        d.FooterKind = QString::fromUtf8(r.footer);
        if (!d.FooterKind.isEmpty()) d.FooterField = d.FieldName;
        if (stockValue) {
            d.IsMoney = 1;
            d.Width = 19;
            d.MinDigits = 11;
        }
        // The index advances only for rows that are kept, so leaving out the stock value closes
        // the gap, unlike the register's fixed slots.
        out[i++] = d;
    }
    return out;
}

TInsertDataArray CatalogueInserts() {
    using RecordRules::Rule;
    TInsertDataArray inserts(2);
    inserts[0] = Rule(QStringLiteral("CREATE_NAME"), QStringLiteral("A"), RunContext.UserName);
    inserts[1] = Rule(QStringLiteral("CREATE_DATE"), QStringLiteral("A"), RunContext.Today);
    return inserts;
}

TCheckDataArray CatalogueChecks() {
    TCheckDataArray checks(1);
    checks[0] = RecordRules::Unique(QStringLiteral("QX_GIFT_NAME_TABLE"), QStringLiteral("GIFT_NAME"),
                                    {QStringLiteral("GIFT_NAME")}, QStringLiteral("已有该名称的礼品,礼品名称重复"));
    return checks;
}

void SetCatalogueStatements(db::UpdateSql* update) {
    // The stock value GIFT_MONEY_STOREROOM is missing here because it is calculated from price and
    // stock, not stored. The name is the key and may be edited, so the row is found by its old
    // name.
    RecordRules::SetWriteStatements(
        update, QStringLiteral("QX_GIFT_NAME_TABLE"),
        {QStringLiteral("GIFT_NAME"), QStringLiteral("GIFT_PRICE"), QStringLiteral("GIFT_STORE_NUMBER"),
         QStringLiteral("NOTE"), QStringLiteral("EDIT_NAME"), QStringLiteral("EDIT_DATE"),
         QStringLiteral("CREATE_NAME"), QStringLiteral("CREATE_DATE")},
        QStringLiteral("where GIFT_NAME = :OLD_GIFT_NAME"));
}

TSqlCondition PickerStatement(const QString& filter) {
    TSqlCondition out{QStringLiteral("SELECT * FROM QX_GIFT_NAME_TABLE"), {}};
    // The filter is bound as a value and never becomes part of the SQL text. It is not trimmed, so
    // a single blank searches for names containing a blank.
    if (!filter.isEmpty()) {
        out.text += QStringLiteral(" WHERE GIFT_NAME") + QLatin1String(kLikeEscaped);
        out.params << LikeContainsPattern(filter);
    }
    out.text += QStringLiteral(" ORDER BY GIFT_NAME");
    return out;
}

QString StockValue(const QString& priceText, const QString& stockText) {
    // Product would read an empty text as 0 and show a value of 0 for a gift not yet filled in.
    // Blank input therefore stays blank, while "12.5" and "40" give "500".
    if (priceText.trimmed().isEmpty() || stockText.trimmed().isEmpty()) return QString();
    return TGiftValueArithmetic::Product(priceText, stockText);
}

}  // namespace GiftRules
