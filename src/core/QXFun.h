#pragma once

#include "platform/db/DataSet.h"
#include "platform/db/Database.h"

#include <QByteArray>
#include <QColor>
#include <QDate>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>

class QWidget;
class QToolBar;
class QMenuBar;
class QComboBox;

// The shared routines every window calls: message boxes, money text and
// rounding, one-shot SQL, and small text, date and file helpers.
namespace QXFun {

// ---- message boxes ---------------------------------------------------------

inline constexpr const char* kPromptCaption = "提示信息";
inline constexpr const char* kErrorCaption = "错误信息";

// Question: Yes and No; Confirm: an information box with OK and Cancel;
// YesNoCancel: a warning with Yes, No and Cancel.
enum class MessageKind { Prompt, Error, Question, Confirm, YesNoCancel };
// The kinds that ask for an answer.
inline bool IsQuestion(MessageKind kind) {
    return kind == MessageKind::Question || kind == MessageKind::Confirm || kind == MessageKind::YesNoCancel;
}
// The answer to a box with Yes, No and Cancel.
enum class Answer { Yes, No, Cancel };

// Every message box goes through one presenter; tests install a recorder.
class MessagePresenter {
public:
    virtual ~MessagePresenter() = default;
    // Shows a modal box owned by `owner` (nullptr: the application window);
    // returns true only when a question was answered Yes (or OK).
    virtual bool Show(MessageKind kind, QWidget* owner, const QString& caption, const QString& text) = 0;
    // A box with Yes, No and Cancel. A presenter that tells only yes from
    // no answers Cancel for no, which changes nothing.
    virtual Answer AskThreeWay(QWidget* owner, const QString& caption, const QString& text) {
        return Show(MessageKind::YesNoCancel, owner, caption, text) ? Answer::Yes : Answer::Cancel;
    }
};

// Installs a presenter and returns the one it replaces (nullptr: the real
// one was in place).
std::unique_ptr<MessagePresenter> SetMessagePresenter(std::unique_ptr<MessagePresenter> presenter);

void ShowPrompt(const QString& text);
void ShowError(const QString& text);
// Shows the text followed by " ?"; true on Yes.
bool AskYesNo(const QString& text);
// Shows the text as it is in an information box; true on OK, false on
// Cancel.
bool AskOkCancel(const QString& text);
// The warning box with Yes, No and Cancel under the caption.
Answer AskYesNoCancel(const QString& caption, const QString& text);
// A prompt under a caption of its own (a warning such as "警告").
void ShowWarning(const QString& caption, const QString& text);
void ShowPromptFor(QWidget* owner, const QString& text);
void ShowErrorFor(QWidget* owner, const QString& text);

// Keeps back the prompts, warnings and error boxes shown while it lives,
// so that none waits for the user while a write transaction is open (no
// other seat could write meanwhile); Release() shows them in their order.
// Questions are shown at once: the work needs their answer. Holds nest:
// only the outermost one shows. Destroyed unreleased, it drops them.
class THeldMessages {
public:
    THeldMessages();
    ~THeldMessages();
    void Release();
    THeldMessages(const THeldMessages&) = delete;
    THeldMessages& operator=(const THeldMessages&) = delete;

private:
    void Finish(bool show);
    bool m_released = false;
};
// Gives the keyboard focus to a window of this program; returns the widget
// that had the focus before (nullptr when none).
QWidget* ForceFocus(QWidget* window);

// ---- money -------------------------------------------------------------------

// Drops a leading "￥" and the "," separators; text that is not a number is 0.
double MoneyTextToFloat(const QString& text);
// decimals 0..4, or 10 (two decimals, trailing zeros dropped); withSign puts
// "￥" in front.
QString FormatMoney(int decimals, bool withSign, double value);
// Rounds to n decimals (0..9, anything else 0) under a named rule ("五舍六入",
// "三舍四入", "二舍三入", "一舍二入"; any other text is ordinary rounding), in
// exact decimal on the value's magnitude; fixed-point text with n decimals.
QString RoundByRule(int n, const QString& rule, double value);
// The same on a decimal text (digits, optional sign and point).
QString RoundTextByRule(int n, const QString& rule, const QString& decimalText);
int MaxOf(int a, int b);
int MinOf(int a, int b);

// ---- one-shot SQL -----------------------------------------------------------
// Each runs one statement on the named database; values are bound parameters
// ("?" or ":name" in the statement, never spliced into the text).

// True on success; a failure is swallowed and answers false.
bool ExecSql(const QString& databaseName, const QString& sql, const QVariantList& params = {});
// First column of the first row as text; empty text when there is no row.
QString GetString(const QString& databaseName, const QString& sql, const QVariantList& params = {});
// A read value as GetString gives it: empty for null, a double in 15 digits.
QString SqlValueText(const QVariant& v);
// First value read through MoneyTextToFloat; 0 when there is no row.
double GetNumber(const QString& databaseName, const QString& sql, const QVariantList& params = {});
// One column: its value; several: a QVariantList of the first row; no row: a
// null QVariant.
QVariant GetRow(const QString& databaseName, const QString& sql, const QVariantList& params = {});

// Opens a result for the caller, who owns it; a failure goes on to the
// caller. The "For" form first brings the given window to the front.
std::unique_ptr<db::DataSet> OpenSql(const QString& databaseName, const QString& sql, const QVariantList& params = {});
std::unique_ptr<db::DataSet> OpenSqlFor(QWidget* window, const QString& databaseName, const QString& sql,
                                        const QVariantList& params = {});
// Replaces the combo box's items with the texts of one field, row by row
// from the first; the dataset is left after its last row.
void FillComboItems(db::DataSet& query, const QString& fieldName, QComboBox* combo);

// The database folder of an alias; empty when the alias is unknown.
QString GetAliasPath(const QString& alias);

// ---- colours -----------------------------------------------------------------

// A colour kept as 0x00BBGGRR (the settings tables and the run context).
QColor ColorFromRef(unsigned colorRef);

// ---- small routines -------------------------------------------------------

bool IsDirectory(const QString& path);
// The temporary folder, with a trailing separator.
QString GetTempDir();
// The piece after the n-th separator (n = -1: after the last one).
QString GetToken(const QString& text, const QString& separator, int n);
// True when the count of bytes above 159 among the first l bytes is odd.
bool IsInsideDoubleByte(const QByteArray& gbkText, int l);
bool IsInsideDoubleByte(const QString& text, int l);
// Breaks the text into lines of n GBK bytes with CR LF, never inside a
// two-byte character.
QString WrapText(const QString& text, int n);
QString ZeroPad(const QString& text, int width);
// Reads a date written in the program's date format ("yyyy-mm-dd" with the
// separator in force; one-digit month and day and two-digit years, read with
// the century window, are accepted). False when it is no date.
bool TryParseDate(const QString& text, QDate& date);
// The same, raising EConvertError "'text' is not a valid date".
QDate StrToDate(const QString& text);

// Shows the date-picker dialog on the field's text (or on the default date
// when the text is empty); the picked date "yyyy/mm/dd" with the date
// separator in force, or empty text when the dialog was closed otherwise.
QString PickDate(const QString& text, const QString& defaultDate);

// Shows the format prompt and answers false for a date text that is not
// "yyyy-mm-dd"; an empty text answers false without a message.
bool CheckDateText(const QString& text, const QString& caption);
// Deletes the table files (".DB", ".MB", except "SYS_BACK_TABLE.DB") lying
// directly in the folder. Only for the program's own scratch folders.
void DeleteTableFiles(const QString& folder);
void EnableMenuByRight(QToolBar* bar, QMenuBar* menu, bool enable, bool group, int& count200, int& count100);
void EnableControlsByRight(QToolBar* bar, QMenuBar* menu, bool enable, bool group, int& count20, int& count10);
bool CopyFolder(const QString& source, const QString& target);

}  // namespace QXFun
