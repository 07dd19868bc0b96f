/*
 * Feeds exceptions to the application's handler and checks which messages a recorder captured, in
 * order, by kind and text. Engine errors are built with chosen code numbers and passed in
 * directly, while the conversion, abort and general cases are thrown so that the handler picks up
 * the exception in flight. The expected date prompt depends on the separator held in the global
 * RunContext, so the tests that use it set it first.
 */
#include "TestSupport.h"

#include "core/AppExceptionUnit.h"
#include "core/RunContext.h"

#include <gtest/gtest.h>

using QXFun::MessageKind;

namespace {
// Builds an engine error with exactly one entry; msg serves as both the entry's text and the text
// of the error itself.
db::EDBEngineError Engine(quint16 code, quint8 cat, quint8 sub, qint32 native, const char* msg = "m") {
    db::ErrorEntry e{code, cat, sub, native, QString::fromUtf8(msg)};
    return db::EDBEngineError(QString::fromUtf8(msg), {e});
}
}  // namespace

TEST(ExceptionMap, EachMappedRowShowsOnlyItsPrompt) {
    const struct { quint16 code; quint8 cat, sub; const char* prompt; } rows[] = {
        {9734, 38, 6, "其它的数据库表中存在对该纪录的引用,纪录不能删除"},
        {10770, 42, 18, "数据库打开过程发生错误"},
        {9729, 38, 1, "数据库主键重复"},
        {10763, 42, 11, "数据已被其它用户修改,请重新查找刷新该记录,查看其它用户修改后的数据"},
        {10029, 39, 45, "数据太大,不能保存数据"},
        {10243, 40, 3, "有未关闭的数据表"},
    };
    for (const auto& r : rows) {
        ScopedRecorder rec;
        AppException::AppExceptionHandler(nullptr, Engine(r.code, r.cat, r.sub, 0));
        // ASSERT leaves the test at once on a wrong count, so entries[0] is not read from an empty
        // list.
        ASSERT_EQ(rec->entries.size(), 1) << r.code;
        EXPECT_EQ(rec->entries[0].kind, MessageKind::Prompt);
        EXPECT_EQ(rec->entries[0].text, QString::fromUtf8(r.prompt));
    }
}

TEST(ExceptionMap, UnmappedEngineErrorShowsPromptThenCodes) {
    ScopedRecorder rec;
    // The first three numbers equal the duplicate-key row above, but the native code is 5 instead
    // of 0. That is enough to miss the mapping, so the general prompt comes first and the codes
    // follow.
    AppException::AppExceptionHandler(nullptr, Engine(9729, 38, 1, 5, "key"));
    ASSERT_EQ(rec->entries.size(), 2);
    EXPECT_EQ(rec->entries[0].text, "数据库操作错误");
    EXPECT_EQ(rec->entries[1].kind, MessageKind::Error);
    EXPECT_EQ(rec->entries[1].text, "EDBEngineError:ErrorCode: (9729,38,1,5)\tkey\r");
}

// SQLite's own failures carry only their native code; the prompt names the
// cause where the user can act on it.
TEST(ExceptionMap, UnmappedEngineFailuresNameTheirCause) {
    // 517 is 5 + 2 * 256, an extended code whose low byte is the primary code 5, so both rows
    // expect the same prompt.
    const struct { qint32 native; const char* prompt; } cases[] = {
        {5, "数据库操作错误\n数据库正被其它用户使用(已锁定),请稍后再试"},  // SQLITE_BUSY
        {517, "数据库操作错误\n数据库正被其它用户使用(已锁定),请稍后再试"},  // SQLITE_BUSY_SNAPSHOT
        {13, "数据库操作错误\n磁盘空间不足"},  // SQLITE_FULL
        {8, "数据库操作错误\n数据库是只读的,不能保存修改"},  // SQLITE_READONLY
        {1, "数据库操作错误"},  // SQLITE_ERROR: nothing to add
    };
    for (const auto& c : cases) {
        ScopedRecorder rec;
        AppException::AppExceptionHandler(nullptr, Engine(0, 0, 0, c.native, "engine text"));
        ASSERT_EQ(rec->entries.size(), 2) << c.native;
        EXPECT_EQ(rec->entries[0].text, QString::fromUtf8(c.prompt));
        EXPECT_EQ(rec->entries[1].text, QStringLiteral("EDBEngineError:ErrorCode: (0,0,0,%1)\tengine text\r").arg(c.native));
    }
}

TEST(ExceptionMap, EngineErrorWithoutEntriesShowsOnlyTheErrorBox) {
    ScopedRecorder rec;
    // With no entries there is no code group to print and no general prompt. The error's own text
    // "x" does not appear either.
    AppException::AppExceptionHandler(nullptr, db::EDBEngineError("x", {}));
    ASSERT_EQ(rec->entries.size(), 1);
    EXPECT_EQ(rec->entries[0].kind, MessageKind::Error);
    EXPECT_EQ(rec->entries[0].text, "EDBEngineError:ErrorCode:\t");
}

TEST(ExceptionMap, ConversionAbortAndOtherExceptions) {
    RunContext.DateSeparator = "-";
    // An empty texts list means that the handler must stay silent, as for EAbort. Conversion
    // errors show their bare message unless a prompt replaces it; the last three rows get a class
    // name in front.
    const struct { std::function<void()> raise; std::vector<const char*> texts; } cases[] = {
        {[] { throw EConvertError("'2001-13-45' is not a valid date"); }, {"请按格式YYYY-MM-DD 输入日期"}},
        {[] { throw EConvertError("Format '%d' invalid or incompatible with argument"); }, {"指定的格式与参数类型不匹配!"}},
        {[] { throw EConvertError("'abc' is not a valid integer value"); }, {"'abc' is not a valid integer value"}},
        {[] { throw EAbort(); }, {}},
        {[] { throw ERangeError("Range check error"); }, {"ERangeError:Range check error"}},
        {[] { throw EDatabaseError("Field 'X' not found"); }, {"EDatabaseError:Field 'X' not found"}},
        {[] { throw std::runtime_error("boom"); }, {"Exception:boom"}},
    };
    for (const auto& c : cases) {
        ScopedRecorder rec;
        try {
            c.raise();
        } catch (...) {
            // Must run inside the catch block, because the current exception exists only while it
            // is being handled.
            AppException::HandleCurrentException();
        }
        QStringList expected;
        for (const char* t : c.texts) expected << QString::fromUtf8(t);
        EXPECT_EQ(rec->Texts(), expected);
    }
}

TEST(ExceptionMap, DateMessageUsesTheSeparatorInForce) {
    ScopedRecorder rec;
    RunContext.DateSeparator = "/";
    AppException::AppExceptionHandler(nullptr, EConvertError("'x' is not a valid date"));
    // Put back before the check, so the global separator is "-" again whatever the outcome.
    RunContext.DateSeparator = "-";
    EXPECT_EQ(rec->Texts(), QStringList{"请按格式YYYY/MM/DD 输入日期"});
}
