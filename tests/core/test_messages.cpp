/*
 * Checks how message boxes reach the installed presenter: caption, kind, text, owner window and
 * order. The QXFun calls end in a presenter that records instead of showing, and the tests then
 * read the record. The presenter is shared by the whole program, so a test that installs its own
 * must put the previous one back. Holding boxes back is tested against nested holds, questions,
 * dropped holds and owners destroyed while waiting.
 */
#include "TestSupport.h"

#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>

using QXFun::MessageKind;

TEST(MessageBoxes, CaptionsKindsAndQuestionMark) {
    ScopedRecorder rec;
    // The two questions below take these answers in order: true for the first, false for the
    // second.
    rec->answers = {true, false};
    QXFun::ShowPrompt("p");
    QXFun::ShowError("e");
    EXPECT_TRUE(QXFun::AskYesNo("请确认是否删除"));
    EXPECT_FALSE(QXFun::AskYesNo(""));
    QXFun::ShowPromptFor(nullptr, "pf");
    QXFun::ShowErrorFor(nullptr, "ef");
    // Fatal on purpose, because the loop below indexes exactly six entries.
    ASSERT_EQ(rec->entries.size(), 6);
    const struct { MessageKind kind; const char* caption; const char* text; } expected[] = {
        {MessageKind::Prompt, "提示信息", "p"},
        {MessageKind::Error, "错误信息", "e"},
        {MessageKind::Question, "提示信息", "请确认是否删除 ?"},
        {MessageKind::Question, "提示信息", " ?"},
        {MessageKind::Prompt, "提示信息", "pf"},
        {MessageKind::Error, "错误信息", "ef"},
    };
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(rec->entries[i].kind, expected[i].kind) << i;
        EXPECT_EQ(rec->entries[i].caption, QString::fromUtf8(expected[i].caption)) << i;
        EXPECT_EQ(rec->entries[i].text, QString::fromUtf8(expected[i].text)) << i;
    }
}

namespace {
// Keeps only the owner pointers, in the order shown. They are compared and not dereferenced, so an
// owner may be gone by the time of the check.
class OwnerRecorder : public QXFun::MessagePresenter {
public:
    bool Show(MessageKind, QWidget* owner, const QString&, const QString&) override {
        owners.append(owner);
        return false;
    }
    QList<QWidget*> owners;
};
}  // namespace

TEST(MessageBoxes, OwnerIsTheGivenWindowOrTheApplication) {
    auto rec = std::make_unique<OwnerRecorder>();
    // The raw pointer is taken before ownership moves to the presenter slot, and is read only
    // while the recorder is still installed.
    OwnerRecorder* r = rec.get();
    auto previous = QXFun::SetMessagePresenter(std::move(rec));
    QWidget w;
    QXFun::ShowPromptFor(&w, "x");
    QXFun::ShowErrorFor(nullptr, "y");
    ASSERT_EQ(r->owners.size(), 2);
    EXPECT_EQ(r->owners[0], &w);
    EXPECT_EQ(r->owners[1], nullptr);
    QXFun::SetMessagePresenter(std::move(previous));
}

// Held boxes come in their order once the outermost hold is released;
// questions are asked at once; an owner given keeps its box, one closed
// meanwhile leaves it to the active window; a hold destroyed unreleased
// shows nothing.
TEST(MessageBoxes, HeldBoxesWaitForTheOutermostRelease) {
    ScopedRecorder rec;
    rec->answers = {true};
    {
        QXFun::THeldMessages outer;
        QXFun::ShowPrompt("first");
        {
            QXFun::THeldMessages inner;
            QXFun::ShowError("second");
            QXFun::ShowWarning("警告", "third");
            // Releasing the inner hold shows nothing yet, because the outer one still stands.
            inner.Release();
        }
        EXPECT_TRUE(QXFun::AskYesNo("asked"));
        EXPECT_EQ(rec->Texts(), QStringList{"asked ?"});
        outer.Release();
        EXPECT_EQ(rec->Texts(), (QStringList{"asked ?", "first", "second", "third"}));
        // Entry 0 is the question, which overtook the held boxes, so "second" stands at index 2.
        EXPECT_EQ(rec->entries[2].kind, MessageKind::Error);
        EXPECT_EQ(rec->entries[3].caption, "警告");
    }
    rec->Clear();
    {
        QXFun::THeldMessages dropped;
        QXFun::ShowPrompt("never");
    }
    // Showing at once proves that the dropped hold left neither its box nor a hold behind.
    QXFun::ShowPrompt("after");
    EXPECT_EQ(rec->Texts(), QStringList{"after"});

    auto owners = std::make_unique<OwnerRecorder>();
    OwnerRecorder* r = owners.get();
    auto previous = QXFun::SetMessagePresenter(std::move(owners));
    {
        QXFun::THeldMessages held;
        QWidget kept;
        auto closed = std::make_unique<QWidget>();
        QXFun::ShowPromptFor(&kept, "kept");
        QXFun::ShowPromptFor(closed.get(), "closed");
        QXFun::ShowPromptFor(nullptr, "application");
        // Destroyed while its box still waits, so the box needs another owner at release.
        closed.reset();
        held.Release();
        ASSERT_EQ(r->owners.size(), 3);
        EXPECT_EQ(r->owners[0], &kept);
        EXPECT_EQ(r->owners[1], QApplication::activeWindow());
        EXPECT_EQ(r->owners[2], nullptr);
    }
    QXFun::SetMessagePresenter(std::move(previous));
}
