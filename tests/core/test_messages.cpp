#include "TestSupport.h"

#include <QWidget>
#include <gtest/gtest.h>

using QXFun::MessageKind;

TEST(MessageBoxes, CaptionsKindsAndQuestionMark) {
    ScopedRecorder rec;
    rec->answers = {true, false};
    QXFun::ShowPrompt("p");
    QXFun::ShowError("e");
    EXPECT_TRUE(QXFun::AskYesNo("请确认是否删除"));
    EXPECT_FALSE(QXFun::AskYesNo(""));
    QXFun::ShowPromptFor(nullptr, "pf");
    QXFun::ShowErrorFor(nullptr, "ef");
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
