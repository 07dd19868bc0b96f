#pragma once

#include <QString>
#include <QStringList>

// The record-status rules: whether a row, or the rows of a detail query
// under a master row, may be added, edited or deleted, and the refusal
// each operation shows.
namespace StatusRules {

enum class TOperation { Add, Edit, Delete };

// Why a row's status refuses: which row's status, by which of its lists.
enum class TRefusalState {
    MasterEmpty,     // no master row to add under
    OwnEndList,      // the row's status is in its end list
    OwnEditList,     // the row's status is not in its edit list
    MasterEndList,   // the master's status is in the master's end list
    MasterEditList,  // the master's status is not in the master's edit list
};

// The status test: true when the lists refuse the status. A blank status
// is never refused; with an end list only the end list counts; entries
// compare exactly.
bool StatusRefused(const QString& status, const QStringList& editList, const QStringList& endList);

// The refusal text of an operation in a state, for the status tested;
// `statusMsg` names the master (empty: the plain wording). Empty for a
// pair that no rule refuses.
QString RefusalText(TRefusalState state, TOperation operation, const QString& status, const QString& statusMsg);

// One query's status as the rules read it.
struct TStatusOf {
    bool activeStatus = false;  // the table's STATUS governs its rows
    QString status;
    QStringList editList;
    QStringList endList;
};

// The refusal by the row's own status, or empty text.
QString OwnRefusal(TOperation operation, const TStatusOf& own);
// The refusal by the master's status, or empty text; adding also needs a
// master row (`masterHasRows`).
QString MasterRefusal(TOperation operation, const TStatusOf& master, bool masterHasRows, const QString& statusMsg);

}  // namespace StatusRules
