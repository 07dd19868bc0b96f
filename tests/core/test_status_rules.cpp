/*
 * Checks the rules that stop a record from being added, edited or deleted because of its own
 * status or its master's. RefusalText turns a refusal state, an operation and a status into the
 * sentence shown; OwnRefusal and MasterRefusal first decide from a TStatusOf whether a refusal
 * applies and then return such a sentence. An empty string means the operation is allowed.
 * Sentences are compared character for character, spacing included.
 */
#include "TestSupport.h"

#include "core/StatusRules.h"

#include <gtest/gtest.h>

using StatusRules::TOperation;
using StatusRules::TRefusalState;

// Every refusal as users have seen it, with and without the master's name.
TEST(StatusRules, RefusalTexts) {
    // Some rows for the end list and the edit list differ only in the spaces around the status, so
    // tidying the blanks would hide a mix-up of the two states.
    const struct {
        TRefusalState state;
        TOperation operation;
        const char* plain;
        const char* named;  // StatusMsg "销售单"
    } cases[] = {
        {TRefusalState::MasterEmpty, TOperation::Add, "主数据库页面没有数据纪录，从数据页面不能有新的纪录",
         "主数据库页面没有数据纪录，从数据页面不能有新的纪录"},
        {TRefusalState::MasterEndList, TOperation::Add, "主档纪录状态为：  “已审核 ”  的从档不能增加新记录",
         "销售单的状态是 “已审核 ” , 不能增加新的记录"},
        {TRefusalState::MasterEditList, TOperation::Add, "主档纪录状态为： “ 已审核 ”的从档不能增加新记录",
         "销售单的状态是 “ 已审核 ” , 不能增加新的记录"},
        {TRefusalState::OwnEndList, TOperation::Edit, "状态为： “ 已审核 ”  的记录不能编辑",
         "状态为： “ 已审核 ”  的记录不能编辑"},
        {TRefusalState::OwnEditList, TOperation::Edit, "状态为： “ 已审核 ”  的记录不能编辑",
         "状态为： “ 已审核 ”  的记录不能编辑"},
        {TRefusalState::MasterEndList, TOperation::Edit, "主档纪录状态为：  “已审核 ”  的记录不能编辑",
         "销售单的状态是 “已审核 ” , 不能修改记录"},
        {TRefusalState::MasterEditList, TOperation::Edit, "主档纪录状态为： “ 已审核 ”的记录不能编辑",
         "销售单的状态是 “ 已审核 ” , 不能修改记录"},
        {TRefusalState::OwnEndList, TOperation::Delete, "状态为：  “ 已审核 ”   的记录不能删除",
         "状态为：  “ 已审核 ”   的记录不能删除"},
        {TRefusalState::OwnEditList, TOperation::Delete, "状态为： “ 已审核 ”   的记录不能删除",
         "状态为： “ 已审核 ”   的记录不能删除"},
        {TRefusalState::MasterEndList, TOperation::Delete, "主档纪录状态为： “ 已审核 ”   的记录不能删除",
         "销售单的状态是 “ 已审核 ” , 该记录不能删除"},
        {TRefusalState::MasterEditList, TOperation::Delete, "主档纪录状态为： “ 已审核 ”   的记录不能删除",
         "销售单的状态是 “ 已审核 ” , 该记录不能删除"},
        // No rule refuses these.
        {TRefusalState::OwnEditList, TOperation::Add, "", ""},
        {TRefusalState::MasterEmpty, TOperation::Edit, "", ""},
    };
    for (const auto& c : cases) {
        // The state and operation numbers go into the failure output because the sentences look
        // too alike to identify a row.
        const auto at = QString("%1/%2").arg(int(c.state)).arg(int(c.operation)).toStdString();
        EXPECT_EQ(StatusRules::RefusalText(c.state, c.operation, "已审核", ""), c.plain) << at;
        // The master's name changes only the sentences about the master's status; those about the
        // record itself or a missing master row stay the same.
        EXPECT_EQ(StatusRules::RefusalText(c.state, c.operation, "已审核", "销售单"), c.named) << at;
    }
}

TEST(StatusRules, WhichStatusRefusesWhichOperation) {
    // The fields are, in order: whether status rules apply, the current status, the statuses that
    // still permit changes, and the statuses that end the record. Here 已审核 is missing from the
    // permitted list, which is enough to refuse.
    const StatusRules::TStatusOf verified{true, "已审核", {"未审核"}, {}};
    const StatusRules::TStatusOf ended{true, "已审核", {"已审核"}, {"已审核"}};  // the end list decides
    const StatusRules::TStatusOf open{true, "未审核", {"未审核"}, {}};
    const StatusRules::TStatusOf unruled{false, "已审核", {"未审核"}, {}};
    // A status of nothing but spaces counts as none and refuses nothing, although it isn't in the
    // permitted list either.
    const StatusRules::TStatusOf blank{true, "  ", {"未审核"}, {}};
    const struct {
        const char* name;
        // Filled while the table is built, so the rule functions have all run before the loop
        // starts comparing. A record's own status never blocks an add in these cases; the master's
        // does. The third argument of MasterRefusal tells whether a master row exists, and without
        // one an add is refused even where no status rules apply.
        QString refusal;
        const char* expected;
    } cases[] = {
        {"own edit", StatusRules::OwnRefusal(TOperation::Edit, verified), "状态为： “ 已审核 ”  的记录不能编辑"},
        {"own delete by the end list", StatusRules::OwnRefusal(TOperation::Delete, ended),
         "状态为：  “ 已审核 ”   的记录不能删除"},
        {"own add", StatusRules::OwnRefusal(TOperation::Add, verified), ""},
        {"status allowed", StatusRules::OwnRefusal(TOperation::Edit, open), ""},
        {"blank status", StatusRules::OwnRefusal(TOperation::Delete, blank), ""},
        {"no status rules", StatusRules::OwnRefusal(TOperation::Edit, unruled), ""},
        {"add under a verified master", StatusRules::MasterRefusal(TOperation::Add, verified, true, ""),
         "主档纪录状态为： “ 已审核 ”的从档不能增加新记录"},
        {"add under no master row", StatusRules::MasterRefusal(TOperation::Add, unruled, false, "销售单"),
         "主数据库页面没有数据纪录，从数据页面不能有新的纪录"},
        {"edit under an ended master", StatusRules::MasterRefusal(TOperation::Edit, ended, true, "销售单"),
         "销售单的状态是 “已审核 ” , 不能修改记录"},
        {"delete under an open master", StatusRules::MasterRefusal(TOperation::Delete, open, true, ""), ""},
        {"master without status rules", StatusRules::MasterRefusal(TOperation::Delete, unruled, true, ""), ""},
    };
    for (const auto& c : cases) EXPECT_EQ(c.refusal, c.expected) << c.name;
}
