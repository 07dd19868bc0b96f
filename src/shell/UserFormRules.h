#pragma once

#include "core/QXFunRecords.h"
#include "core/QXQueryUnit.h"
#include "platform/db/DataSet.h"

#include <QColor>
#include <QDialog>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QPushButton;
class TQXEdit;

// The rules of the users window that stand without its window: the users
// query with its descriptions and writes, the rights page's boxes, and the
// purge of rows of users that are gone. Every write checks that the
// current user is an administrator where it runs, whatever the menu did.
namespace UserFormRules {

// Raises the silent abort, after a prompt, unless the current user is an
// administrator.
void RequireAdministrator();

// The users list in user-number order, and a search's list.
QString AllUsersSql();
TSqlCondition SearchSql(const TSqlCondition& condition);

// The descriptions handed to the query, the grid and the search dialog.
TFieldsDataArray UserFieldsData();
// USE_ID and USE_NAME must each be unused by any other row.
TCheckDataArray UserCheckData();

// Administrators' rows are painted light green.
std::optional<QColor> UserRowColor(const QString& sysUser);

// The 36 per-user tables whose rows of users that no longer exist are
// deleted when the window closes, in that order.
const QStringList& PurgeTables();
// Deletes those rows, one statement per table; a table the database does
// not hold, or one that refuses the statement, is passed over silently.
void PurgeDeletedUsers(const QString& databaseName);

// Asks the administrator for the initial password of new users (twice,
// shown as "*", at most 10 characters) and stores its hash. True when one
// was stored.
bool AskInitialPassword(QWidget* owner);

// The dialog behind AskInitialPassword.
class TInitialPasswordForm : public QDialog {
    Q_OBJECT
public:
    explicit TInitialPasswordForm(QWidget* parent = nullptr);

    TQXEdit* QXEdit1;  // password
    TQXEdit* QXEdit2;  // confirmation
    QPushButton* Button_ok;
    QPushButton* Button_Close;

    void Button_okClick();
};

// The users query and its writes. The window hands its controls' texts to
// the fields and calls these in place of the query's own operations.
class TUserRecords {
public:
    // Over the window's query and its update object, which this sets up.
    TUserRecords(TQXQuery& query, db::UpdateSql& update, QWidget* owner);
    // With a query of its own.
    explicit TUserRecords(QWidget* owner = nullptr);

    TQXQuery& Query() { return m_query; }
    void Open();

    // Adds a user: the initial password of new users is asked for first
    // when none is set (cancelling adds nothing); the new row then carries
    // a copy of its hash, "有效", "否", and the current user and date.
    void Add();
    // Edits the current user; its number stays as it is.
    void Edit();
    // Saves the row: number (upper case) and name trimmed; an
    // administrator's status put back to "有效" with a prompt; after a new
    // user, a prompt that the initial password is his.
    void Save();
    void Cancel();
    // Deletes the current user with his rights rows in one transaction,
    // after the confirmation; an administrator is refused before it.
    void Delete();

    // Whether the current row was added rather than edited.
    bool IsNewRow() const { return m_newRow; }

    // The question for the initial password; tests put in an answer.
    std::function<bool(QWidget*)> AskInitialPassword = UserFormRules::AskInitialPassword;

private:
    void SetUp();

    QWidget* m_owner;
    std::unique_ptr<TQXQuery> m_ownQuery;
    std::unique_ptr<db::UpdateSql> m_ownUpdate;
    TQXQuery& m_query;
    db::UpdateSql& m_update;
    bool m_newRow = false;
};

// ---- the rights page -------------------------------------------------------

// The six boxes by position: caption, the right column they stand for (by
// QXRights index) and the program column that offers it.
struct TRightBox {
    const char* Name;
    const char* Caption;
    int RightIndex;
};
inline constexpr int kBoxCount = 6;
const std::array<TRightBox, kBoxCount>& RightBoxes();
enum TBox { kEdit = 0, kBrowse = 1, kPrint = 2, kVerify = 3, kManage = 4, kDocuments = 5 };

// What the page's lists show at the moment of an event: the current users
// row, the group chosen and the current program with the rights it offers.
struct TProgramRow {
    int ProgramId = 0;
    std::array<bool, kBoxCount> Offers{};
};
struct TRightsSelection {
    QString UserId;  // empty: no user selected
    std::optional<int> GroupId;
    std::optional<TProgramRow> Program;
};

// The boxes of the rights page and what they remember. Boxes write through
// the rights writer only once a user, a group and a program have been
// chosen and the boxes hold their rights.
class TUserRightsPage {
public:
    explicit TUserRightsPage(QString databaseName);

    bool PanelEnabled() const { return m_panelEnabled; }
    bool Enabled(int box) const { return m_enabled[box]; }
    bool Checked(int box) const { return m_checked[box]; }
    bool Loaded() const { return m_loaded; }

    // A group was chosen (the program list already shows its programs).
    void GroupChosen(const TRightsSelection& s);
    void UserClicked(const TRightsSelection& s);
    void ProgramClicked(const TRightsSelection& s);
    // The user clicked a box, which now shows `checked`.
    void BoxClicked(int box, bool checked, const TRightsSelection& s);
    // "全选" and "反选".
    void SelectAll(const TRightsSelection& s);
    void Invert(const TRightsSelection& s);

private:
    void SelectionTest(const TRightsSelection& s);
    void Reload(const TRightsSelection& s);
    void Clear();
    // Sets a box by code, as a click would.
    void SetChecked(int box, bool checked, const TRightsSelection& s);

    QString m_databaseName;
    QString m_userId;
    std::optional<int> m_groupId;
    std::optional<int> m_programId;
    bool m_loaded = false;
    bool m_quiet = false;
    bool m_userClicked = false;
    bool m_programClicked = false;
    bool m_panelEnabled = false;
    std::array<bool, kBoxCount> m_enabled{true, true, true, true, true, true};
    std::array<bool, kBoxCount> m_checked{};
};

}  // namespace UserFormRules
