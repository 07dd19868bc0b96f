/*
 * Drives the multi-condition and the single-condition search dialogs through their real windows,
 * with key presses, clicks and box choices, and checks the prompts, the focus, the shown lines and
 * the SQL text with its bound values. A search goes through ExecuteWith, which queues a step on a
 * zero timer and then calls Execute, so the step runs while the dialog waits for its user. Field
 * descriptions are set before the window opens, because the boxes are filled from them. Inside a
 * step the order of the lines matters: a choice of field resets the relation and value behind it.
 * Prompts land in the fixture's recorder, and results are read from the dialog after Execute
 * returns.
 */
#include "DemoForms.h"

#include "core/SelectDateUnit.h"
#include "framework/search/FindFormDialogUnit.h"
#include "framework/search/FindSimpleDialogUnit.h"
#include "framework/forms/FormServicesUnit.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QWindow>

namespace {

// Captions and value lists are decoded as UTF-8 because they hold Chinese text, while the kinds
// and the alias are plain ASCII codes. The two const char arguments after the caption are easy to
// swap: the first is the find kind, which decides the input and relations offered, the second the
// data kind of the column.
TFieldsData Field(const char* name, const char* caption, const char* findKind, const char* dataKind,
                  const char* valueList = "", const char* alias = "") {
    TFieldsData d;
    d.FieldName = QString::fromUtf8(name);
    d.DisplayName = QString::fromUtf8(caption);
    d.FindKind = QString::fromLatin1(findKind);
    d.FieldKind = QString::fromLatin1(dataKind);
    d.ValueList = QString::fromUtf8(valueList);
    d.TableAlias = QString::fromLatin1(alias);
    return d;
}

// The array is sized before the loop because the elements are written by index; the order of the
// list becomes the order of the field box, which FieldIndex later counts from 0.
TFieldsDataArray Fields(std::initializer_list<TFieldsData> list) {
    TFieldsDataArray a(static_cast<int>(list.size()));
    int i = 0;
    for (const TFieldsData& d : list) a[i++] = d;
    return a;
}

// Reads the texts in box order, so one comparison against a QStringList checks content, order and
// count together.
QStringList Items(QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
    return items;
}

// Runs `step` once the dialog's window is up and returns what Execute
// answered; a step that leaves the window up closes it as cancelled.
template <class Dialog, class Window>
bool ExecuteWith(Dialog& dialog, const std::function<void(Window*)>& step) {
    Window* w = dialog.Window();
    // The step must be queued before Execute is called, since Execute does not return until the
    // window is closed. With w as the timer's context the call is dropped if the window is
    // destroyed first, and the step is captured by value so that it does not depend on this
    // frame's reference.
    QTimer::singleShot(0, w, [w, step] {
        w->activateWindow();
        // Key presses and focusWidget checks need an active window. A timeout is recorded as a
        // failure but the step still runs, so the window is still closed below.
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        step(w);
        // An ASSERT inside a step returns from that step only and lands here with the window still
        // up. Hiding it ends the wait in Execute, which would otherwise hang the test. A step that
        // confirmed or closed the window itself finds it no longer visible and skips this.
        if (w->Modal() && w->isVisible()) w->hide();
    });
    return dialog.Execute();
}

// Focus is moved first because the windows' reactions, such as stepping to the neighbouring box,
// depend on which widget holds it.
void Key(QWidget* w, Qt::Key key) {
    w->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(w, key);
}

void Choose(QComboBox* box, const QString& text) {
    const int at = box->findText(text);
    // findText gives -1 for a text the box does not offer. The ASSERT leaves only this helper, so
    // the calling step goes on with the previous choice and may report follow-up failures.
    ASSERT_GE(at, 0) << text.toStdString();
    box->setCurrentIndex(at);
}

class FindDialogs : public ::testing::Test {
protected:
    // RunContext is global to the process; resetting it keeps a user or setting left by an earlier
    // test out of this one.
    void SetUp() override { RunContext = TRunContext(); }
    ScopedRecorder rec;
};

// A text column and a number column, both under alias A, so the conditions built from them read
// A.NAME and A.QTY.
const TFieldsData kName = Field("NAME", "名称", "T", "C", "", "A");
const TFieldsData kQty = Field("QTY", "数量", "T", "N", "", "A");

}  // namespace

// Switches from a text field to a number field and back, checking that the relation list is
// rebuilt each time and that a relation the new field does not offer is not carried over.
TEST_F(FindDialogs, LikeLeavesForANumberFieldAndComesBackAtTheTop) {
    TFindFormDialog dialog;
    dialog.SetFields(Fields({kName, kQty}));
    ExecuteWith<TFindFormDialog, TQXFindForm>(dialog, [](TQXFindForm* w) {
        EXPECT_EQ(Items(w->ComboBox1), QStringList({"名称", "数量"}));
        // Nothing is preselected although the box already has two items, so the first Down key
        // goes to 名称 and the second, after the relation is chosen, to 数量.
        EXPECT_EQ(w->ComboBox1->currentText(), "");
        Key(w->ComboBox1, Qt::Key_Down);
        Choose(w->ComboBox2, "相似");
        Key(w->ComboBox1, Qt::Key_Down);
        EXPECT_EQ(w->ComboBox1->currentText(), "数量");
        EXPECT_EQ(Items(w->ComboBox2), QStringList({"等于", "不等于", "小于等于", "大于等于"}));
        EXPECT_EQ(w->ComboBox2->currentText(), "");  // the chosen "相似" went with it
        // Numbers only.
        QTest::keyClicks(w->TextEdit, "a1b2");
        // The letters are refused one by one as they are typed, so "a1b2" leaves "12" instead of
        // rejecting the whole input.
        EXPECT_EQ(w->TextEdit->text(), "12");
        Key(w->ComboBox1, Qt::Key_Up);
        EXPECT_EQ(Items(w->ComboBox2).first(), "相似");
        EXPECT_EQ(w->TextEdit->text(), "");
    });
}

// Builds two conditions, removes the first and confirms with F3. The second was added with "or",
// and that word has to disappear from both the shown line and the SQL text, or the condition would
// begin with a dangling operator.
TEST_F(FindDialogs, ConditionsAddUpAndTheFirstLosesItsLogicWord) {
    TFindFormDialog dialog;
    dialog.SetFields(Fields({kName, kQty}));
    const bool ok = ExecuteWith<TFindFormDialog, TQXFindForm>(dialog, [&](TQXFindForm* w) {
        Choose(w->ComboBox1, "名称");
        Choose(w->ComboBox2, "等于");
        // The apostrophe must show up unchanged in the line for the user, with no doubling as in
        // an SQL literal.
        QTest::keyClicks(w->TextEdit, "O'Neil");
        w->DownButton->click();
        EXPECT_EQ(w->Lines, QStringList({" 名称 等于 O'Neil"}));
        EXPECT_TRUE(w->SureButton->isEnabled());
        Choose(w->ComboBox1, "数量");
        Choose(w->ComboBox2, "大于等于");
        QTest::keyClicks(w->TextEdit, "5");
        w->DownButton->click();
        // From the second condition on a logic word is required. The refused click leaves field,
        // relation and value in place, so checking "or" and clicking again is enough to add the
        // line.
        EXPECT_EQ(rec->Texts(), QStringList({"必须有一个查找逻辑"}));
        EXPECT_EQ(w->focusWidget(), w->AndButton);
        EXPECT_EQ(w->Lines.size(), 1);
        w->OrButton->setChecked(true);
        w->DownButton->click();
        EXPECT_EQ(w->Lines.last(), " 或着 数量 大于等于 5");
        EXPECT_EQ(w->Conditions.last().text, " or A.QTY >= ?");
        // Removing the first line leaves the second without its word.
        w->ListBox1->item(0)->setSelected(true);
        w->ListBox1->setCurrentRow(0);
        // Selecting an item from code does not emit itemClicked, which a real mouse click would,
        // so the signal is raised by hand to let the window enable its clear button.
        emit w->ListBox1->itemClicked(w->ListBox1->item(0));
        ASSERT_TRUE(w->ClearButton->isEnabled());
        w->ClearButton->click();
        EXPECT_FALSE(w->ClearButton->isEnabled());
        EXPECT_EQ(w->Lines, QStringList({" 数量 大于等于 5"}));
        KeyTo(w, Qt::Key_F3);
    });
    EXPECT_TRUE(ok);
    EXPECT_FALSE(dialog.GetAllData());
    const QList<TSqlCondition> list = dialog.GetConditionList();
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].text, "A.QTY >= ?");
    // The value was typed as the text "5" but is bound as the number 5.0, because the field's data
    // kind is N.
    EXPECT_EQ(list[0].params, QVariantList({5.0}));
    EXPECT_EQ(dialog.GetConditionText(), " 数量 大于等于 5");
    // A repeated search starts from the last conditions.
    ExecuteWith<TFindFormDialog, TQXFindForm>(dialog, [](TQXFindForm* w) { EXPECT_EQ(w->ListBox1->count(), 1); });
}

TEST_F(FindDialogs, MissingInputsArePromptedAndNothingIsAdded) {
    TFindFormDialog dialog;
    dialog.SetFields(Fields({kName, kQty, Field("BUY_DATE", "日期", "D", "D")}));
    ExecuteWith<TFindFormDialog, TQXFindForm>(dialog, [&](TQXFindForm* w) {
        // The cases run in order and build on each other: each one supplies the input the previous
        // prompt asked for, so the next check in the chain is the one that fails. Reordering them
        // would change the prompts. The last case switches to a date field, whose value sits in
        // DateEdit instead of TextEdit.
        const struct {
            std::function<void()> set;
            const char* prompt;
            QWidget* focus;
        } cases[] = {
            {[] {}, "必须有一个查找字段", w->ComboBox1},
            {[&] { Choose(w->ComboBox1, "数量"); }, "必须有一个查找关系", w->ComboBox2},
            {[&] { Choose(w->ComboBox2, "等于"); }, "必须有一个查找的值", w->TextEdit},
            {[&] { w->TextEdit->setText("abc"); }, "查找的值必须是数字", w->TextEdit},
            {[&] {
                 Choose(w->ComboBox1, "日期");
                 Choose(w->ComboBox2, "等于");
                 w->DateEdit->setText("2008/1/5");
             },
             "错误的日期格式,正确的日期格式如2000年8月8日是:“2000-08-08”", w->DateEdit},
        };
        // The prompts are cleared before every case so that the comparison sees only this click's
        // message, and the focus must land on the input that is to be corrected.
        for (const auto& c : cases) {
            rec->Clear();
            c.set();
            w->DownButton->click();
            EXPECT_EQ(rec->Texts(), QStringList({QString::fromUtf8(c.prompt)}));
            EXPECT_EQ(w->focusWidget(), c.focus) << c.prompt;
            EXPECT_TRUE(w->Lines.isEmpty());
        }
        rec->Clear();
        // The button is enabled by hand while no line exists, so that F3 reaches the check for an
        // empty condition list; the window has to stay open after that prompt.
        w->SureButton->setEnabled(true);
        KeyTo(w, Qt::Key_F3);
        EXPECT_EQ(rec->Texts(), QStringList({"没有查找表达式"}));
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->focusWidget(), w->ComboBox1);
    });
}

// The value boxes take what the chosen field's column holds; a longer
// value, pasted or put there otherwise, is prompted before any SQL runs.
TEST_F(FindDialogs, TheBoxesTakeWhatTheColumnHoldsAndALongerValueIsPrompted) {
    // The bounds come from this table's column sizes: 6 bytes for BOX_NAME and 4 for BOX_OWNER.
    // BOX_ELSEWHERE is left out of it on purpose, to exercise the general bound.
    TestDatabase t;
    ASSERT_TRUE(QXFun::ExecSql(t.Name(), "CREATE TABLE T_BOXES (BOX_NAME VARCHAR(6), BOX_OWNER VARCHAR(4))"));
    TFindFormDialog dialog;
    dialog.SetFields(Fields({Field("BOX_NAME", "名称", "T", "C"), Field("BOX_OWNER", "经手人", "DT", "C"),
                             Field("BOX_ELSEWHERE", "别处", "T", "C")}));
    ExecuteWith<TFindFormDialog, TQXFindForm>(dialog, [&](TQXFindForm* w) {
        Choose(w->ComboBox1, "名称");
        Choose(w->ComboBox2, "相似");
        w->TextEdit->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(w->TextEdit, "abcdefgh");
        EXPECT_EQ(w->TextEdit->text(), "abcdef");

        rec->Clear();
        w->TextEdit->setText("ab");
        // With the cursor at the end the paste appends: 2 + 5 = 7 bytes exceed 6, so the paste is
        // refused whole and "ab" stays. The next one makes 2 + 4 = 6 bytes and is accepted.
        w->TextEdit->setCursorPosition(2);
        QApplication::clipboard()->setText("cdefg");
        QTest::keyClick(w->TextEdit, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(rec->Texts(), QStringList({"查找的值太长,最多只能有6个字节(一个汉字算两个字节)"}));
        EXPECT_EQ(w->TextEdit->text(), "ab");
        QApplication::clipboard()->setText("cdef");
        QTest::keyClick(w->TextEdit, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(w->TextEdit->text(), "abcdef");

        rec->Clear();
        // setText goes past the limit that applies to typing and pasting, so the length is checked
        // once more when the condition is added.
        w->TextEdit->setText("abcdefg");
        w->DownButton->click();
        EXPECT_EQ(rec->Texts(), QStringList({"查找的值太长,最多只能有6个字节(一个汉字算两个字节)"}));
        EXPECT_EQ(w->focusWidget(), w->TextEdit);
        EXPECT_TRUE(w->Lines.isEmpty());

        // A Chinese character counts two bytes.
        Choose(w->ComboBox1, "经手人");
        Choose(w->ComboBox2, "等于");
        w->DateEdit->setFocus(Qt::OtherFocusReason);
        w->DateEdit->setText("张");
        w->DateEdit->setCursorPosition(1);
        // 张 already takes 2 of the 4 bytes, so a and b fit and c is refused.
        QTest::keyClicks(w->DateEdit, "abc");
        EXPECT_EQ(w->DateEdit->text(), "张ab");

        // A column no table holds gets the general bound.
        Choose(w->ComboBox1, "别处");
        Choose(w->ComboBox2, "相似");
        rec->Clear();
        w->TextEdit->setText(QString(kFindValueMaxBytes + 1, QLatin1Char('x')));
        w->DownButton->click();
        EXPECT_EQ(rec->Texts(), QStringList({FindValueTooLong(kFindValueMaxBytes)}));
        // Exactly the bound is still accepted; one byte more was prompted just before.
        w->TextEdit->setText(QString(kFindValueMaxBytes, QLatin1Char('x')));
        rec->Clear();
        w->DownButton->click();
        EXPECT_TRUE(rec->Texts().isEmpty()) << rec->Texts().join("|").toStdString();
        EXPECT_EQ(w->Lines.size(), 1);
    });
}

// Without an AllDataSQL the button for all data stays hidden. With one, clicking it counts as a
// confirmed search and drops the condition that had just been added.
TEST_F(FindDialogs, AllDataEmptiesTheConditions) {
    TFindFormDialog dialog;
    dialog.SetFields(Fields({kName}));
    const bool closed = ExecuteWith<TFindFormDialog, TQXFindForm>(
        dialog, [](TQXFindForm* w) { EXPECT_FALSE(w->AllDataButton->isVisible()); });
    // The step leaves the window open, ExecuteWith hides it, and Execute reports that as
    // cancelled.
    EXPECT_FALSE(closed);
    dialog.AllDataSQL = "SELECT * FROM T";
    const bool ok = ExecuteWith<TFindFormDialog, TQXFindForm>(dialog, [](TQXFindForm* w) {
        Choose(w->ComboBox1, "名称");
        Choose(w->ComboBox2, "等于");
        w->TextEdit->setText("甲");
        w->DownButton->click();
        w->AllDataButton->click();
    });
    EXPECT_TRUE(ok);
    EXPECT_TRUE(dialog.GetAllData());
    EXPECT_TRUE(dialog.GetConditionList().isEmpty());
}

TEST_F(FindDialogs, APickedValueMustNotBeChangedAndItsKeyIsBound) {
    TFindFormDialog dialog;
    // For this find kind the value list carries a column name: the condition is built on
    // EMPLOYEE_ID, not on the field OWNER that the user picked.
    dialog.SetFields(Fields({Field("OWNER", "经手人", "ES", "C", "EMPLOYEE_ID", "A")}));
    int calls = 0;
    // Plays the part of the selection window: value is the text to show, id the key to search by.
    // It runs again at the later button click and must find an empty id then too.
    dialog.PopupWindow = [&](QString& value, TSqlCondition& id, QString& field) {
        ++calls;
        EXPECT_EQ(field, "OWNER");
        EXPECT_TRUE(id.empty());
        value = "张'三";
        id = {"E'01", {}};
    };
    ExecuteWith<TFindFormDialog, TQXFindForm>(dialog, [&](TQXFindForm* w) {
        Choose(w->ComboBox1, "经手人");
        EXPECT_EQ(w->ComboBox2->currentText(), "");
        Choose(w->ComboBox2, "等于");
        Key(w->DateEdit, Qt::Key_Return);  // Enter runs the value button
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(w->DateEdit->text(), "张'三");
        // The typed name no longer belongs to the picked key, so the condition is refused. Picking
        // again restores the pair, and the key E'01 is then bound as a parameter with its quote
        // intact.
        w->DateEdit->setText("李四");
        w->DownButton->click();
        EXPECT_EQ(rec->Texts(), QStringList({"选择出来的值不能改变"}));
        EXPECT_TRUE(w->Lines.isEmpty());
        w->DateEdit->Button()->click();
        w->DownButton->click();
        ASSERT_EQ(w->Conditions.size(), 1);
        EXPECT_EQ(w->Conditions[0].text, "A.EMPLOYEE_ID = ?");
        EXPECT_EQ(w->Conditions[0].params, QVariantList({"E'01"}));
        EXPECT_EQ(w->Lines[0], " 经手人 等于 张'三");
    });
}

TEST_F(FindDialogs, TheValueButtonOfADateFieldPicksADate) {
    TFindFormDialog dialog;
    dialog.SetFields(Fields({Field("BUY_DATE", "日期", "D", "D")}));
    ExecuteWith<TFindFormDialog, TQXFindForm>(dialog, [&](TQXFindForm* w) {
        Choose(w->ComboBox1, "日期");
        EXPECT_TRUE(w->DateEdit->isVisible());
        EXPECT_FALSE(w->TextEdit->isVisible());
        QString title;
        // Queued before the button is clicked, because that click opens a modal window and returns
        // only after it closes. The captured locals therefore outlive the callback.
        QTimer::singleShot(0, [&] {
            auto* picker = qobject_cast<TDateForm*>(QApplication::activeModalWidget());
            ASSERT_TRUE(picker);
            title = picker->windowTitle() + picker->button_ok()->text() + picker->button_close()->text();
            picker->SetDate(QDate(2008, 1, 5));
            picker->button_ok()->click();
        });
        w->DateEdit->Button()->click();
        EXPECT_EQ(title, "日期选择窗口确认[F3]关闭[F12]");
        EXPECT_EQ(w->DateEdit->text(), "2008-01-05");
    });
}

// The form owns both components, so they are not deleted here. ApplyLook on the child and the
// form-wide input method call must both reach the dialog, which was never set directly.
TEST_F(FindDialogs, TheComponentTakesTheLookAndTheInputMethodOfItsWindow) {
    TForm form;
    auto* child = new TQXChild(&form);
    auto* dialog = new TFindFormDialog(&form);
    dialog->SetFields(Fields({kName, kQty}));
    child->SqlType = urAccess;
    child->ApplyLook();
    EXPECT_EQ(dialog->SqlType, urAccess);
    SetFormImeNameExcept(&form, "拼音");
    EXPECT_EQ(dialog->ImeName(), "拼音");
    // Both indexes count from 0. With "相似" removed for the number field, index 1 of the relations
    // is "不等于"; counted in the full list it would have been "等于".
    dialog->FieldIndex = 1;
    dialog->ConnectionIndex = 1;
    ExecuteWith<TFindFormDialog, TQXFindForm>(*dialog, [](TQXFindForm* w) {
        EXPECT_EQ(w->TextEdit->ImeName(), "拼音");
        EXPECT_EQ(w->ComboBox1->currentText(), "数量");
        // The number field took "相似" away before the relation was preselected.
        EXPECT_EQ(w->ComboBox2->currentText(), "不等于");
        EXPECT_EQ(w->windowTitle(), "查找窗口");
    });
}

TEST_F(FindDialogs, SingleDialogYieldsOneConditionAndKeepsTheLastChoice) {
    TFindSimpleFormDialog dialog;
    dialog.Caption = "用户";
    dialog.FieldIndex = 1;
    // The value list is split at the semicolon into the entries of ComboBox3, which this find kind
    // uses for the value.
    dialog.SetFields(Fields({Field("USE_NAME", "用户名称", "T", "C"), Field("STOP_RIGHT", "用户状态", "B", "C", "有效;停用")}));
    const bool ok = ExecuteWith<TFindSimpleFormDialog, TQXFindSimpleForm>(dialog, [&](TQXFindSimpleForm* w) {
        EXPECT_EQ(w->windowTitle(), "用户查找窗口");
        EXPECT_EQ(w->ComboBox1->currentText(), "用户状态");
        EXPECT_EQ(Items(w->ComboBox3), QStringList({"有效", "停用"}));
        // A field with a fixed list of values offers no "相似" relation.
        EXPECT_EQ(Items(w->ComboBox2).indexOf("相似"), -1);
        // Enter and the right arrow move on, the left arrow back.
        Key(w->ComboBox1, Qt::Key_Right);
        EXPECT_EQ(w->focusWidget(), w->ComboBox2);
        Key(w->ComboBox2, Qt::Key_Left);
        EXPECT_EQ(w->focusWidget(), w->ComboBox1);
        Choose(w->ComboBox2, "等于");
        // F3 confirms directly here, there is no list of conditions to add to. With the value
        // missing it only prompts and moves the focus, and the same key succeeds once 停用 is
        // chosen.
        KeyTo(w, Qt::Key_F3);
        EXPECT_EQ(rec->Texts(), QStringList({"必须有一个查找的值"}));
        EXPECT_EQ(w->focusWidget(), w->ComboBox3);
        Choose(w->ComboBox3, "停用");
        KeyTo(w, Qt::Key_F3);
    });
    ASSERT_TRUE(ok);
    // The description has no alias, so the column stands bare, and a single condition has no logic
    // word in front.
    EXPECT_EQ(dialog.GetWhere().text, "STOP_RIGHT = ?");
    EXPECT_EQ(dialog.GetWhere().params, QVariantList({"停用"}));
    // The next search starts from the last choice; the preselection no
    // longer applies.
    dialog.FieldIndex = 0;
    ExecuteWith<TFindSimpleFormDialog, TQXFindSimpleForm>(dialog, [](TQXFindSimpleForm* w) {
        EXPECT_EQ(w->ComboBox1->currentText(), "用户状态");
        EXPECT_EQ(w->ComboBox3->currentText(), "停用");
        KeyTo(w, Qt::Key_F12);
    });
    EXPECT_EQ(TFindSimpleFormDialog::FontOf(TLanguage::BIG5).pointSize(), 11);
}

// The search window opens as a dialog of the window that runs the search,
// centred on it (so the window manager keeps it above that window), and is
// nobody's child between searches.
TEST_F(FindDialogs, TheWindowOpensOverTheWindowThatSearches) {
    TForm list;
    list.setGeometry(300, 150, 800, 600);
    list.show();
    auto* multi = new TFindFormDialog(&list);
    multi->SetFields(Fields({kName}));
    // A component held by something that is no widget: its nearest widget's window.
    auto* single = new TFindSimpleFormDialog(new QObject(&list));
    single->SetFields(Fields({kName}));
    // Has to run inside a step, because the dialog has its parent only while the search is open.
    const auto check = [&](TQXFindBaseForm* w) {
        EXPECT_EQ(w->parentWidget(), &list);
        EXPECT_EQ(w->windowType(), Qt::Dialog);
        ASSERT_NE(w->windowHandle(), nullptr);
        EXPECT_EQ(w->windowHandle()->transientParent(), list.windowHandle());
        // Compares the centres of both frames and allows two pixels in all, since halving odd
        // sizes rounds.
        const QPoint off = w->frameGeometry().center() - list.frameGeometry().center();
        EXPECT_LE(off.manhattanLength(), 2) << off.x() << "," << off.y();
    };
    ExecuteWith<TFindFormDialog, TQXFindForm>(*multi, [&](TQXFindForm* w) { check(w); });
    EXPECT_EQ(multi->Window()->parentWidget(), nullptr);
    // The list moved: the next search follows it.
    list.move(20, 30);
    ExecuteWith<TFindFormDialog, TQXFindForm>(*multi, [&](TQXFindForm* w) { check(w); });
    ExecuteWith<TFindSimpleFormDialog, TQXFindSimpleForm>(*single, [&](TQXFindSimpleForm* w) { check(w); });
    EXPECT_EQ(single->Window()->parentWidget(), nullptr);
}

// Whatever input the chosen field shows, the field, relation and value
// boxes keep their places and widths in the row.
TEST_F(FindDialogs, TheInputRowKeepsItsLayoutForEveryKind) {
    const TFieldsDataArray fields = Fields({kName, Field("STATE", "状态", "B", "C", "有效;停用"),
                                            Field("DAY", "日期", "D", "D"), Field("SQL", "类别", "S", "C")});
    TFindFormDialog multi;
    multi.SetFields(fields);
    TFindSimpleFormDialog single;
    single.SetFields(fields);
    const auto run = [&](TQXFindBaseForm* w) {
        // The boxes can sit in different parent widgets, so their places are compared in the
        // window's coordinates.
        const auto place = [w](QWidget* box) { return QRect(box->mapTo(w, QPoint(0, 0)), box->size()); };
        // The layouts redo what a shown or hidden input asks for.
        const auto settle = [w] {
            // Showing or hiding an input only posts a layout request. Delivering it and activating
            // the outer layout before the inner one makes the geometry final before it is
            // measured.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            w->layout()->activate();
            w->ComboBox3->parentWidget()->layout()->activate();
        };
        Choose(w->ComboBox1, "名称");
        settle();
        const QRect field = place(w->ComboBox1);
        const QRect relation = place(w->ComboBox2);
        const QRect value = place(w->TextEdit);
        // The list ends with the field the reference was measured for, so a shift that builds up
        // over the switches would show as well.
        for (const char* caption : {"状态", "日期", "类别", "名称"}) {
            Choose(w->ComboBox1, QString::fromUtf8(caption));
            settle();
            // Whichever value input is visible must fill the rectangle first measured for
            // TextEdit.
            QWidget* shown = w->ComboBox3->isVisible() ? static_cast<QWidget*>(w->ComboBox3)
                             : w->DateEdit->isVisible() ? static_cast<QWidget*>(w->DateEdit)
                                                        : w->TextEdit;
            EXPECT_EQ(place(w->ComboBox1), field) << caption;
            EXPECT_EQ(place(w->ComboBox2), relation) << caption;
            EXPECT_EQ(place(shown), value) << caption;
        }
    };
    ExecuteWith<TFindFormDialog, TQXFindForm>(multi, [&](TQXFindForm* w) { run(w); });
    ExecuteWith<TFindSimpleFormDialog, TQXFindSimpleForm>(single, [&](TQXFindSimpleForm* w) { run(w); });
}
