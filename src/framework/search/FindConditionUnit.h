#pragma once

#include "core/QXFunRecords.h"

#include <QString>

// The rules the two search dialogs share, apart from their windows: which
// input a field's search kind offers, and the condition fragment built from
// the inputs. Every value typed or picked is bound; only the window's own
// field descriptions and relations are written into the text.

// The input a search kind shows.
enum class TFindInput { None, Text, Box, YearMonth, List };
// Where the focus goes with a prompt.
enum class TFindFocus { None, Field, Relation, Text, Box, Year, Month, List, Logic };
enum class TFindValueColour { Normal, Red, Blue };

// What choosing a field sets up.
struct TFindSetup {
    TFindInput Input = TFindInput::None;
    bool RemoveLike = false;      // "相似" is not offered
    bool NumbersOnly = false;     // the text box takes numbers only
    bool RelationFixed = false;   // "等于", the relation box disabled
    bool RelationEquals = false;  // "等于", the relation box stays enabled
    bool ReadOnly = false;        // the value box takes no typing
    TFindValueColour Colour = TFindValueColour::Normal;
    bool DatePicker = false;      // the value box's button picks a date
    bool Popup = false;           // the value box's button calls the pop-up
    bool FilledBySql = false;     // kind S: the window fills the value list
};
TFindSetup FindSetupOf(const TFieldsData& field);

// The column of a field: alias + "." + field name, or the name alone.
QString FindColumn(const TFieldsData& field);

// The longest value a search box takes, in GBK bytes, where the column
// declares no width: longer than any text column, far short of what
// SQLite refuses as a pattern.
inline constexpr int kFindValueMaxBytes = 255;
// The width of the field's stored column, as the tables of the database
// declare it (the widest where several tables hold a column of that
// name); kFindValueMaxBytes where one of them declares none or no table
// holds it.
int FindValueLimit(const TFieldsData& field, const QString& databaseName);
// The prompt for a value longer than `maxBytes`.
QString FindValueTooLong(int maxBytes);

// What the user gave for one condition.
struct TFindValues {
    QString Operator;  // of the relation chosen
    QString Text;      // text box
    QString List;      // value list
    QString Box;       // value box
    QString Year;
    QString Month;
    // What the last pop-up returned. For the value kinds (ES, ESB, ELS) the
    // ID's text is the chosen key, bound as a value; for the condition kinds
    // (BS, LBS, BF) it is the handler's condition with its own values.
    QString PopupValue;
    TSqlCondition PopupId;
    // The longest value typed (in GBK bytes) that the field's column holds.
    int MaxBytes = kFindValueMaxBytes;
};

struct TFindResult {
    QString Prompt;  // not empty: refused, with the input to focus
    TFindFocus Focus = TFindFocus::None;
    TSqlCondition Fragment;
    QString DisplayValue;
    // Kind BF with "@" in its ID: the relation is shown as "等于" and the
    // relation box disabled.
    bool RelationFixed = false;
    bool ok() const { return Prompt.isEmpty() && !Fragment.empty(); }
};
TFindResult BuildFindCondition(const TFieldsData& field, const TFindValues& values);

// LIKE with the pattern characters of the value escaped, so that a "%" or
// "_" typed is searched as itself.
inline constexpr const char* kLikeEscaped = " LIKE ? ESCAPE '\\'";
QString LikeContainsPattern(const QString& text);
QString LikePrefixPattern(const QString& text);

// The fragments of a condition list joined in order inside parentheses.
TSqlCondition JoinConditionList(const QList<TSqlCondition>& fragments);
