/*
 * Decides whether a status blocks an operation and finds the message to show for it. OwnRefusal
 * and MasterRefusal ask StatusRefused, let ByList name the list that decided, and pass that state
 * to RefusalText, which looks it up in a constant table. An empty text means the operation is
 * allowed. No state is kept between calls.
 */
#include "StatusRules.h"

namespace StatusRules {

namespace {

// The refusals, worded as users have seen them: the two lists word a
// message apart by its blanks. A text is `head`, the status and `tail`;
// with the master's name set and `namedHead` given, the name, `namedHead`,
// the status and `namedTail`.
struct TRefusal {
    TRefusalState state;
    TOperation operation;
    bool showsStatus;
    const char16_t* head;
    const char16_t* tail;
    // Null where a pair has only the plain wording; RefusalText then ignores the master's name.
    const char16_t* namedHead;
    const char16_t* namedTail;
};

// Each pair of state and operation has one row. Add has no row for the row's own status, so
// OwnRefusal gives empty text for Add whatever the lists say.
const TRefusal kRefusals[] = {
    {TRefusalState::MasterEmpty, TOperation::Add, false, u"主数据库页面没有数据纪录，从数据页面不能有新的纪录", u"",
     nullptr, nullptr},
    {TRefusalState::MasterEndList, TOperation::Add, true, u"主档纪录状态为：  “", u" ”  的从档不能增加新记录",
     u"的状态是 “", u" ” , 不能增加新的记录"},
    {TRefusalState::MasterEditList, TOperation::Add, true, u"主档纪录状态为： “ ", u" ”的从档不能增加新记录",
     u"的状态是 “ ", u" ” , 不能增加新的记录"},
    {TRefusalState::OwnEndList, TOperation::Edit, true, u"状态为： “ ", u" ”  的记录不能编辑", nullptr, nullptr},
    {TRefusalState::OwnEditList, TOperation::Edit, true, u"状态为： “ ", u" ”  的记录不能编辑", nullptr, nullptr},
    {TRefusalState::MasterEndList, TOperation::Edit, true, u"主档纪录状态为：  “", u" ”  的记录不能编辑",
     u"的状态是 “", u" ” , 不能修改记录"},
    {TRefusalState::MasterEditList, TOperation::Edit, true, u"主档纪录状态为： “ ", u" ”的记录不能编辑",
     u"的状态是 “ ", u" ” , 不能修改记录"},
    {TRefusalState::OwnEndList, TOperation::Delete, true, u"状态为：  “ ", u" ”   的记录不能删除", nullptr, nullptr},
    {TRefusalState::OwnEditList, TOperation::Delete, true, u"状态为： “ ", u" ”   的记录不能删除", nullptr, nullptr},
    {TRefusalState::MasterEndList, TOperation::Delete, true, u"主档纪录状态为： “ ", u" ”   的记录不能删除",
     u"的状态是 “ ", u" ” , 该记录不能删除"},
    {TRefusalState::MasterEditList, TOperation::Delete, true, u"主档纪录状态为： “ ", u" ”   的记录不能删除",
     u"的状态是 “ ", u" ” , 该记录不能删除"},
};

// Meaningful only after StatusRefused returned true, and it must follow the same precedence: a
// filled end list decides, otherwise the edit list.
TRefusalState ByList(bool master, const TStatusOf& of) {
    if (master) return of.endList.isEmpty() ? TRefusalState::MasterEditList : TRefusalState::MasterEndList;
    return of.endList.isEmpty() ? TRefusalState::OwnEditList : TRefusalState::OwnEndList;
}

}  // namespace

// With end list {B} and edit list {A}, status C passes, because the edit list is not consulted;
// with the end list empty, C is refused. Blanks are trimmed only for the emptiness test, so " B"
// does not match B.
bool StatusRefused(const QString& status, const QStringList& editList, const QStringList& endList) {
    if (status.trimmed().isEmpty()) return false;
    if (!endList.isEmpty()) return endList.contains(status);
    if (!editList.isEmpty()) return !editList.contains(status);
    return false;
}

QString RefusalText(TRefusalState state, TOperation operation, const QString& status, const QString& statusMsg) {
    for (const TRefusal& r : kRefusals) {
        if (r.state != state || r.operation != operation) continue;
        const QString shown = r.showsStatus ? status : QString();
        if (!statusMsg.isEmpty() && r.namedHead)
            return statusMsg + QString::fromUtf16(r.namedHead) + shown + QString::fromUtf16(r.namedTail);
        return QString::fromUtf16(r.head) + shown + QString::fromUtf16(r.tail);
    }
    return QString();
}

QString OwnRefusal(TOperation operation, const TStatusOf& own) {
    // A table whose status does not govern its rows refuses nothing here, even when its lists are
    // filled.
    if (!own.activeStatus || !StatusRefused(own.status, own.editList, own.endList)) return QString();
    return RefusalText(ByList(false, own), operation, own.status, QString());
}

QString MasterRefusal(TOperation operation, const TStatusOf& master, bool masterHasRows, const QString& statusMsg) {
    // This comes before the activeStatus test, so adding without a master row is refused even when
    // the master's status governs nothing. Edit and Delete do not look at masterHasRows.
    if (operation == TOperation::Add && !masterHasRows)
        return RefusalText(TRefusalState::MasterEmpty, operation, QString(), statusMsg);
    if (!master.activeStatus || !StatusRefused(master.status, master.editList, master.endList)) return QString();
    return RefusalText(ByList(true, master), operation, master.status, statusMsg);
}

}  // namespace StatusRules
