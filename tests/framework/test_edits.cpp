/*
 * Checks the plain edit controls without a database: key filters, length bounds, focus colours,
 * input-method names, the window that chooses an input method, and the button edit. Window
 * supplies an active window where focus counts; filter and size tests can do without one, as QTest
 * sends keys straight to a widget. Entering and leaving a control drive much of the behaviour, so
 * the order of the Focus calls is itself the test: leaving one control records state that entering
 * the next one uses. RunContext and the list of input methods are global and are put back around
 * the tests. Templates run the same checks over several control classes.
 */
#include "TestSupport.h"

#include "core/RunContext.h"
#include "framework/controls/ImesFormUnit.h"
#include "framework/controls/QXEditUnit.h"
#include "framework/controls/QXLEditUnit.h"
#include "platform/Settings.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QInputMethodEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <type_traits>

namespace {

// A shown, active window to hold controls, so focus moves between them.
class Window {
public:
    Window() {
        m_w = std::make_unique<QWidget>();
        m_w->setLayout(new QVBoxLayout);
        m_w->resize(300, 300);
    }
    // The new control is a child of the window and is deleted with it, so tests keep plain
    // pointers that are valid as long as the Window object.
    template <class T>
    T* Add() {
        auto* c = new T(m_w.get());
        m_w->layout()->addWidget(c);
        return c;
    }
    void Show() {
        m_w->show();
        m_w->activateWindow();
        // Waits for activation, without which setFocus would not make hasFocus true and no focus
        // colour or input method would change.
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_w.get()));
    }
    QWidget* Widget() { return m_w.get(); }

private:
    std::unique_ptr<QWidget> m_w;
};

// The reason is a parameter because controls act on it: the button edit selects its text on entry
// by Tab but not by mouse. A failed assertion ends this helper only.
void Focus(QWidget* w, Qt::FocusReason reason = Qt::OtherFocusReason) {
    w->setFocus(reason);
    ASSERT_TRUE(w->hasFocus()) << w->metaObject()->className();
}

// Delivers finished input-method text as one event. It does not pass through key presses, so it
// tests the second way text can enter a control.
void Commit(QWidget* w, const QString& text) {
    QInputMethodEvent e;
    e.setCommitString(text);
    QApplication::sendEvent(w, &e);
}

// Input methods as a test sees them: two installed, one of them active.
class FakeInputMethods : public InputMethodList {
public:
    // Two names with their layout ids. The active id is looked up among these, so an id found in
    // neither entry names no input method.
    QList<Entry> Installed() const override { return {{"微软拼音", 0x0804}, {"搜狗拼音", 0x0805}}; }
    quintptr ActiveLayout() const override { return active; }
    // Static, because the object itself is handed over to SetInputMethodList and the tests can
    // still change the active method afterwards.
    static inline quintptr active = 0x0804;
};

class ScopedInputMethods {
public:
    // Installs the fake list and keeps the one it replaces, which the destructor puts back. The
    // active id is reset because a static value outlasts the object and could come from an earlier
    // test.
    ScopedInputMethods() : m_previous(SetInputMethodList(std::make_unique<FakeInputMethods>())) {
        FakeInputMethods::active = 0x0804;
    }
    ~ScopedInputMethods() { SetInputMethodList(std::move(m_previous)); }

private:
    std::unique_ptr<InputMethodList> m_previous;
};

class EditTest : public ::testing::Test {
protected:
    // Reset before and after, so a test neither sees nor leaves an input-method name or colours in
    // the global context.
    void SetUp() override { RunContext = TRunContext(); }
    void TearDown() override { RunContext = TRunContext(); }
};

// ---- key filter ------------------------------------------------------------

enum Sel { kNoSelection, kSelectAll, kSelectFromSecond };

// One typing session: text, bound and selection to start with, the keys, then the text and bound
// to end with. The bound is checked too, because typing can change it. Zero means no bound.
struct FilterCase {
    TEditTypes type;
    const char* text;
    int maxLength;
    Sel selection;
    const char* keys;
    const char* expected;
    int expectedMaxLength;
};

// In an integer field a typed minus sets a missing bound to 11, even if the minus itself is
// dropped: "-1" plus "-2" gives "-12". A bound of 8 stays. A selection from the first character
// lets any key replace the text in number fields, but not in dates; one from the second character
// does not. A typed comma becomes a point, while a comma already there counts as the separator, so
// "1,5" plus ",.7" gives "1,57". Text, time and phone types filter nothing here.
const FilterCase kFilterCases[] = {
    {etInteger, "", 0, kNoSelection, "12a4", "124", 0},
    {etInteger, "", 0, kNoSelection, "-5-", "-5", 11},
    {etInteger, "", 0, kNoSelection, "5-", "5-", 11},
    {etInteger, "-1", 0, kNoSelection, "-2", "-12", 11},
    {etInteger, "", 8, kNoSelection, "-12.,", "-12", 8},
    {etInteger, "123", 0, kSelectAll, "x", "x", 0},
    {etInteger, "123", 0, kSelectFromSecond, "x", "123", 0},
    {etFloat, "", 0, kNoSelection, "1,5", "1.5", 0},
    {etFloat, "", 0, kNoSelection, "1.5.2", "1.52", 0},
    {etFloat, "1,5", 0, kNoSelection, ",.7", "1,57", 0},
    {etFloat, "", 0, kNoSelection, "-1-2e", "-12", 0},
    {etFloat, "9.9", 0, kSelectAll, ",", ",", 0},
    {etFloat, "9.9", 0, kSelectFromSecond, "a", "9.9", 0},
    {etDate, "", 0, kNoSelection, "2024-02/29x.", "2024-02/29", 0},
    {etDate, "2024", 0, kSelectAll, "a", "2024", 0},
    {etDate, "2024", 0, kSelectAll, "1", "1", 0},
    {etString, "", 0, kNoSelection, "a,-x.", "a,-x.", 0},
    {etTime, "", 0, kNoSelection, "ab:1", "ab:1", 0},
    {etPhone, "", 0, kNoSelection, "tel 1", "tel 1", 0},
};

QLineEdit* EditPart(TQXEdit* c) { return c; }
// The combo box keeps its text in an inner line edit, while the other two are line edits
// themselves. The overloads let one test body read and set the text of all three.
QLineEdit* EditPart(TQXComboBox* c) { return c->lineEdit(); }
QLineEdit* EditPart(TQXComboEdit* c) { return c; }

template <class Control>
void RunFilterCases() {
    // Each case gets a new control, since typing a minus may have changed the bound of the last
    // one. The window is never shown; the keys are sent directly.
    for (const FilterCase& c : kFilterCases) {
        Window w;
        auto* control = w.Add<Control>();
        control->setEditType(c.type);
        control->setMaxLength(c.maxLength);
        QLineEdit* edit = EditPart(control);
        edit->setText(QString::fromUtf8(c.text));
        if (c.selection == kSelectAll) edit->selectAll();
        // Selects from the second character to the end, "23" of "123". The cases that use it have
        // a text of at least two characters.
        if (c.selection == kSelectFromSecond) edit->setSelection(1, edit->text().size() - 1);
        // Keys go to the control itself, not to its edit part, so that a combo box is tested with
        // its own key handling in between.
        QTest::keyClicks(control, QString::fromUtf8(c.keys));
        const auto where = testing::Message() << Control::staticMetaObject.className() << " type " << c.type << " text '"
                                              << c.text << "' keys '" << c.keys << "'";
        EXPECT_EQ(edit->text(), QString::fromUtf8(c.expected)) << where;
        EXPECT_EQ(control->MaxLength(), c.expectedMaxLength) << where;
    }
}

TEST_F(EditTest, KeyFilterOfTheTypedEdit) { RunFilterCases<TQXEdit>(); }
TEST_F(EditTest, KeyFilterOfTheComboBoxEditPart) { RunFilterCases<TQXComboBox>(); }
TEST_F(EditTest, KeyFilterOfTheButtonEdit) { RunFilterCases<TQXComboEdit>(); }

TEST_F(EditTest, FilterTakesCommittedInputMethodText) {
    TQXEdit e;
    e.setEditType(etFloat);
    // The committed text is filtered character by character: the full-width comma drops out, the
    // plain one becomes the point, the second point and the letter drop out, which leaves 12.34.
    Commit(&e, "1，2,3.4a");  // the full-width comma is no separator
    EXPECT_EQ(e.text(), "12.34");
}

// ---- length bounds -----------------------------------------------------------

TEST_F(EditTest, LengthBoundCountsGbkBytes) {
    TQXEdit e;
    e.setMaxLength(4);
    Commit(&e, "客户");
    EXPECT_EQ(e.text(), "客户");
    QTest::keyClicks(&e, "a");
    Commit(&e, "名");
    EXPECT_EQ(e.text(), "客户");

    TQXComboEdit b;
    b.setMaxLength(3);
    b.setText("客");
    QTest::keyClicks(&b, "ab");
    EXPECT_EQ(b.text(), "客a");
}

// A paste that is too long is refused whole and not cut to the first three characters. With the
// bound removed the same clipboard text goes in.
TEST_F(EditTest, LengthBoundHoldsForPaste) {
    QApplication::clipboard()->setText("12345");
    TQXEdit e;
    e.setMaxLength(3);
    QTest::keyClick(&e, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(e.text(), "");
    e.setMaxLength(0);
    QTest::keyClick(&e, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(e.text(), "12345");
}

// Entry, not setEditType, sets these bounds. An amount gets 16 only where the form gave none, a
// date gets 10 whatever the form gave, and the other types keep theirs.
TEST_F(EditTest, EntrySetsTheBoundsOfAmountsAndDates) {
    const struct { TEditTypes type; int formLength; int onEntry; } cases[] = {
        {etFloat, 0, 16}, {etFloat, 8, 8}, {etDate, 20, 10}, {etDate, 0, 10}, {etInteger, 0, 0}, {etString, 5, 5},
    };
    for (const auto& c : cases) {
        Window w;
        auto* edit = w.Add<TQXEdit>();
        auto* combo = w.Add<TQXComboBox>();
        auto* button = w.Add<TQXComboEdit>();
        auto* other = w.Add<TQXEdit>();
        edit->setEditType(c.type);
        combo->setEditType(c.type);
        button->setEditType(c.type);
        edit->setMaxLength(c.formLength);
        combo->setMaxLength(c.formLength);
        button->setMaxLength(c.formLength);
        w.Show();
        // Each of the three is entered once, which is what sets its bound. The last step leaves
        // the third, so the bounds are read after all have been left again.
        Focus(edit);
        Focus(combo);
        Focus(button);
        Focus(other);
        EXPECT_EQ(edit->MaxLength(), c.onEntry) << c.type << " " << c.formLength;
        EXPECT_EQ(combo->MaxLength(), c.onEntry) << c.type << " " << c.formLength;
        EXPECT_EQ(button->MaxLength(), c.onEntry) << c.type << " " << c.formLength;
    }
}

TEST_F(EditTest, DateFieldTakesTenCharactersOnceFocused) {
    Window w;
    auto* date = w.Add<TQXEdit>();
    date->setEditType(etDate);
    date->setMaxLength(20);
    w.Show();
    Focus(date);
    // Thirteen characters are typed and the first ten stay. The form's 20 would have let them all
    // in, so the entry must have lowered it.
    QTest::keyClicks(date, "2024/02/29123");
    EXPECT_EQ(date->text(), "2024/02/29");
}

// A click anywhere into an empty masked box, then a typed date: the date
// fills the box from its first position, whatever the blank character. A box
// with text keeps the cursor where the click put it.
template <class Control>
void CheckTypingIntoABlankMask() {
    const char* name = Control::staticMetaObject.className();
    // The masks differ in how a blank shows: as a space, as an underscore, and with no blank
    // character named. The first position has to be found in each.
    for (const char* mask : {"9999-99-99; ", "9999-99-99;_", "0000-00-00"}) {
        Window w;
        auto* other = w.Add<TQXEdit>();
        auto* box = w.Add<Control>();
        // The masked edit has no edit type. The branch is decided at compile time, as the call
        // would not compile for that class.
        if constexpr (!std::is_same_v<Control, TQXMEdit>) box->setEditType(etDate);
        box->setInputMask(QString::fromLatin1(mask));
        w.Show();
        Focus(other);
        // Far from the first position, yet 30 pixels off the right edge, which keeps the click on
        // the text part of an edit with a 21 pixel button.
        const QPoint farRight(box->width() - 30, box->height() / 2);
        QTest::mouseClick(box, Qt::LeftButton, {}, farRight);
        ASSERT_TRUE(box->hasFocus()) << name;
        QTest::keyClicks(box, "20261227");
        EXPECT_EQ(box->text(), "2026-12-27") << name << " " << mask;
        // The box now holds a date. Leaving it and clicking again makes a new entry, where the
        // cursor must not jump to the start.
        Focus(other);
        QTest::mouseClick(box, Qt::LeftButton, {}, farRight);
        EXPECT_NE(box->cursorPosition(), 0) << name << " " << mask;
    }
}

TEST_F(EditTest, TypingFillsAnEmptyMaskedBoxClickedAnywhere) {
    CheckTypingIntoABlankMask<TQXEdit>();
    CheckTypingIntoABlankMask<TQXMEdit>();
    CheckTypingIntoABlankMask<TQXComboEdit>();
}

// ---- focus colour ------------------------------------------------------------

template <class Control>
void CheckFocusColour() {
    const char* name = Control::staticMetaObject.className();
    Window w;
    auto* c = w.Add<Control>();
    auto* other = w.Add<TQXEdit>();
    const QColor plain(0xFD, 0xFD, 0xEE);
    const QColor focus(0xC7, 0xF7, 0xF8);
    c->setColor(plain);
    c->setColorOnFocus(focus);
    w.Show();
    // The focus starts elsewhere, so that the entry that follows is a real one and saves the plain
    // colour.
    Focus(other);

    Focus(c);
    EXPECT_EQ(c->Color(), focus) << name;
    // A context menu takes the focus for a while; the control is not left.
    QFocusEvent popupOut(QEvent::FocusOut, Qt::PopupFocusReason);
    QApplication::sendEvent(c, &popupOut);
    QFocusEvent popupIn(QEvent::FocusIn, Qt::PopupFocusReason);
    QApplication::sendEvent(c, &popupIn);
    EXPECT_EQ(c->Color(), focus) << name;
    // A colour set while focused gives way to the one saved on entry.
    c->setColor(Qt::red);
    Focus(other);
    EXPECT_EQ(c->Color(), plain) << name;
    // Entered again: the colour in place now is the one to come back.
    Focus(c);
    EXPECT_EQ(c->Color(), focus) << name;
    Focus(other);
    EXPECT_EQ(c->Color(), plain) << name;
}

TEST_F(EditTest, FocusColourOnEntryAndExit) {
    CheckFocusColour<TQXEdit>();
    CheckFocusColour<TQXComboBox>();
    CheckFocusColour<TQXListBox>();
    CheckFocusColour<TQXComboEdit>();
    CheckFocusColour<TQXMEdit>();
}

// With the option off nothing is saved or restored: a colour set while the control has the focus
// stays after leaving, where it would otherwise give way to the earlier one.
TEST_F(EditTest, FocusColourCanBeSwitchedOff) {
    Window w;
    auto* e = w.Add<TQXEdit>();
    auto* other = w.Add<TQXEdit>();
    e->setColor(Qt::white);
    e->setFocusColorChange(false);
    w.Show();
    Focus(e);
    EXPECT_EQ(e->Color(), QColor(Qt::white));
    e->setColor(Qt::yellow);
    Focus(other);
    EXPECT_EQ(e->Color(), QColor(Qt::yellow));
}

TEST_F(EditTest, DefaultFocusColourIsAqua) {
    TQXEdit e;
    TQXComboEdit b;
    EXPECT_EQ(e.ColorOnFocus(), QColor(0, 255, 255));
    EXPECT_EQ(b.ColorOnFocus(), QColor(0, 255, 255));
}

// The lowest byte is red and the highest blue, so 0xF8F7C7 is read as C7, F7, F8.
TEST(ColorFromRef, ReadsBlueGreenRed) {
    EXPECT_EQ(QXFun::ColorFromRef(0x0000FF), QColor(255, 0, 0));
    EXPECT_EQ(QXFun::ColorFromRef(0xFF0000), QColor(0, 0, 255));
    EXPECT_EQ(QXFun::ColorFromRef(0xF8F7C7), QColor(0xC7, 0xF7, 0xF8));
}

// ---- input methods -----------------------------------------------------------

TEST_F(EditTest, TextFieldsTakeTheInputMethodAndFiguresNone) {
    ScopedInputMethods ims;
    RunContext.ImeName = "搜狗拼音";
    Window w;
    auto* text = w.Add<TQXEdit>();
    auto* amount = w.Add<TQXEdit>();
    auto* date = w.Add<TQXComboEdit>();
    auto* combo = w.Add<TQXComboBox>();
    amount->setEditType(etFloat);
    date->setEditType(etDate);
    combo->setEditType(etInteger);
    // Gives the amount field a name beforehand, so that the empty one found later proves the entry
    // cleared it.
    amount->setImeName("old");
    w.Show();

    Focus(text);
    EXPECT_EQ(text->ImeName(), "搜狗拼音");
    EXPECT_TRUE(text->testAttribute(Qt::WA_InputMethodEnabled));
    EXPECT_EQ(text->inputMethodHints(), Qt::ImhNone);

    Focus(amount);
    EXPECT_EQ(amount->ImeName(), "");
    EXPECT_FALSE(amount->testAttribute(Qt::WA_InputMethodEnabled));
    EXPECT_TRUE(amount->inputMethodHints() & Qt::ImhFormattedNumbersOnly);

    Focus(date);
    EXPECT_EQ(date->ImeName(), "");
    EXPECT_FALSE(date->testAttribute(Qt::WA_InputMethodEnabled));
    EXPECT_TRUE(date->inputMethodHints() & Qt::ImhPreferNumbers);

    Focus(combo);
    EXPECT_FALSE(combo->testAttribute(Qt::WA_InputMethodEnabled));
    // Typing in a combo box happens in its inner edit, so switching off the outer control alone
    // would not be enough.
    EXPECT_FALSE(combo->lineEdit()->testAttribute(Qt::WA_InputMethodEnabled));
}

// QLineEdit turns input methods on again when it becomes writable. The controls have to undo that
// for number and date types, after setReadOnly as well as after setDirectInput.
TEST_F(EditTest, FigureFieldStaysWithoutInputMethodWhenMadeWritable) {
    TQXEdit amount;
    amount.setEditType(etInteger);
    amount.setReadOnly(true);
    amount.setReadOnly(false);
    EXPECT_FALSE(amount.testAttribute(Qt::WA_InputMethodEnabled));
    TQXComboEdit date;
    date.setEditType(etDate);
    date.setDirectInput(false);
    date.setDirectInput(true);
    EXPECT_FALSE(date.testAttribute(Qt::WA_InputMethodEnabled));
}

TEST_F(EditTest, PasswordFieldKeepsItsHiddenTextHints) {
    Window w;
    auto* password = w.Add<TQXEdit>();
    // QLineEdit sets the hidden and sensitive hints itself. A plain text field gets its hints set
    // on entry, and these two must survive that.
    password->setEchoMode(QLineEdit::Password);
    w.Show();
    Focus(password);
    EXPECT_TRUE(password->inputMethodHints() & Qt::ImhHiddenText);
    EXPECT_TRUE(password->inputMethodHints() & Qt::ImhSensitiveData);
}

// Leaving a control looks up the active method and records its name in RunContext, and the next
// text control takes that name. The old control is left before the new one is entered, so a name
// recorded on leaving is already there for the entry.
TEST_F(EditTest, LeavingATextFieldRecordsTheActiveInputMethod) {
    ScopedInputMethods ims;
    RunContext.ImeName = "搜狗拼音";
    Window w;
    auto* first = w.Add<TQXEdit>();
    auto* amount = w.Add<TQXEdit>();
    auto* masked = w.Add<TQXMEdit>();
    auto* list = w.Add<TQXListBox>();
    auto* button = w.Add<TQXComboEdit>();
    amount->setEditType(etFloat);
    w.Show();

    Focus(first);
    Focus(amount);  // leaving the text field while 微软拼音 runs
    EXPECT_EQ(RunContext.ImeName, "微软拼音");

    // The active method changes while the amount field has the focus. As that field records
    // nothing, the masked edit still gets the name recorded earlier.
    FakeInputMethods::active = 0x0805;
    Focus(masked);  // leaving an amount field records nothing
    EXPECT_EQ(RunContext.ImeName, "微软拼音");
    EXPECT_EQ(masked->ImeName(), "微软拼音");

    Focus(list);  // a masked edit always records
    EXPECT_EQ(RunContext.ImeName, "搜狗拼音");
    const QString listName = list->ImeName();

    FakeInputMethods::active = 0x0804;
    Focus(button);  // a list box records, but takes no name on entry
    EXPECT_EQ(list->ImeName(), listName);
    EXPECT_EQ(RunContext.ImeName, "微软拼音");
    EXPECT_EQ(button->ImeName(), "微软拼音");

    // An id that is not among the installed entries has no name, so the last recorded one stays.
    FakeInputMethods::active = 0x0999;  // a layout that is no input method
    Focus(first);
    EXPECT_EQ(RunContext.ImeName, "微软拼音");
}

// No fake list is installed here. Leaving the first edit then records nothing, and the second
// still receives the name set at the start.
TEST_F(EditTest, WithoutInputMethodsTheNameStaysAsItIs) {
    RunContext.ImeName = "搜狗拼音";
    Window w;
    auto* a = w.Add<TQXEdit>();
    auto* b = w.Add<TQXEdit>();
    w.Show();
    Focus(a);
    Focus(b);
    EXPECT_EQ(RunContext.ImeName, "搜狗拼音");
    EXPECT_EQ(b->ImeName(), "搜狗拼音");
}

// The name reaches controls at any depth, here also those in an inner widget, and even the amount
// field, whose name is cleared only on entry. The masked edit is passed over.
TEST_F(EditTest, SetFormImeNameReachesTheCarryingControls) {
    QWidget form;
    auto* inner = new QWidget(&form);
    auto* edit = new TQXEdit(&form);
    auto* amount = new TQXEdit(inner);
    amount->setEditType(etFloat);
    auto* combo = new TQXComboBox(inner);
    auto* list = new TQXListBox(&form);
    auto* button = new TQXComboEdit(inner);
    auto* masked = new TQXMEdit(&form);
    SetFormImeName(&form, "五笔");
    for (TImeNameCarrier* c : std::initializer_list<TImeNameCarrier*>{edit, amount, combo, list, button})
        EXPECT_EQ(c->ImeName(), "五笔");
    EXPECT_EQ(masked->ImeName(), "");
}

// ---- input-method window -----------------------------------------------------

class ImesFormTest : public EditTest {
protected:
    // Runs ChooseImeName while `act` drives the window.
    bool ChooseWith(const std::function<void(TSelectImesForm*)>& act) {
        bool ran = false;
        // ChooseImeName blocks in its own event loop until the window closes, so the timer is
        // started before the call and fires inside that loop. The references it captures stay
        // valid because this function is still waiting.
        QTimer::singleShot(0, [&] {
            auto* form = qobject_cast<TSelectImesForm*>(QApplication::activeModalWidget());
            ran = true;
            if (!form) {
                // The failure is recorded without touching a form, as there is none to drive or to
                // close.
                ADD_FAILURE() << "no modal input-method window";
                return;
            }
            EXPECT_TRUE(QTest::qWaitForWindowActive(form));
            act(form);
            // Closes a window that the action left open; otherwise the modal loop, and with it the
            // test, would not end.
            if (form->isVisible()) form->done(-1);
        });
        bool ok = ChooseImeName(nullptr);
        EXPECT_TRUE(ran);
        return ok;
    }
    // With an input method active, leaving the window's combo box would
    // record it; these tests look at what the window itself stores.
    void SetUp() override {
        EditTest::SetUp();
        // Comes after the member m_ims was built, whose constructor sets an installed method as
        // active. Zero matches no entry, so leaving the combo box records nothing.
        FakeInputMethods::active = 0;
    }
    ScopedInputMethods m_ims;
};

TEST_F(ImesFormTest, ListsTheInputMethodsAndThreeEmptyEntries) {
    TSelectImesForm form;
    EXPECT_EQ(form.windowTitle(), "输入法选择窗口");
    // The installed names come first and three empty entries follow. The box can only be chosen
    // from, not typed into. It takes its colours from RunContext and must also be found by its
    // object name.
    TQXComboBox* box = form.QXComboBox1();
    ASSERT_EQ(box, form.findChild<TQXComboBox*>("QXComboBox1"));
    EXPECT_FALSE(box->isEditable());
    QStringList items;
    for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
    EXPECT_EQ(items, QStringList({"微软拼音", "搜狗拼音", "", "", ""}));
    EXPECT_EQ(box->Color(), QXFun::ColorFromRef(RunContext.EditColor));
    EXPECT_EQ(box->ColorOnFocus(), QXFun::ColorFromRef(RunContext.FocusColor));
}

// Confirming stores the choice in two places, the running context and the saved settings, and both
// are checked after each way of confirming.
TEST_F(ImesFormTest, ConfirmingStoresTheChoice) {
    EXPECT_TRUE(ChooseWith([](TSelectImesForm* f) {
        f->QXComboBox1()->setCurrentIndex(1);
        f->findChild<QPushButton*>("Button_ok")->click();
    }));
    EXPECT_EQ(RunContext.ImeName, "搜狗拼音");
    EXPECT_EQ(Settings::ReadString("NorvelImes"), "搜狗拼音");

    // Esc confirms as well; an empty entry means no input method.
    EXPECT_TRUE(ChooseWith([](TSelectImesForm* f) {
        // Index 3 lies behind the two names, so it is one of the empty entries.
        f->QXComboBox1()->setCurrentIndex(3);
        QTest::keyClick(f->QXComboBox1(), Qt::Key_Escape);
    }));
    EXPECT_EQ(RunContext.ImeName, "");
    // The default differs from the empty string, so this passes only if an empty name was really
    // written and not if the setting is missing.
    EXPECT_EQ(Settings::ReadString("NorvelImes", "unset"), "");
}

TEST_F(ImesFormTest, ClosingChangesNothing) {
    RunContext.ImeName = "五笔";
    Settings::WriteString("NorvelImes", "五笔");
    EXPECT_FALSE(ChooseWith([](TSelectImesForm* f) {
        // The choice differs from the name stored beforehand, so a window that saved on closing
        // would be noticed. The close button and the window's own close are tried in turn.
        f->QXComboBox1()->setCurrentIndex(0);
        f->findChild<QPushButton*>("Button_Close")->click();
    }));
    EXPECT_FALSE(ChooseWith([](TSelectImesForm* f) {
        f->QXComboBox1()->setCurrentIndex(0);
        f->close();
    }));
    EXPECT_EQ(RunContext.ImeName, "五笔");
    EXPECT_EQ(Settings::ReadString("NorvelImes"), "五笔");
}

// ---- button edits ------------------------------------------------------------

// Counts the keys that reach the form.
class KeyCounter : public QObject {
public:
    int keys = 0;
    // A key that the focused control does not accept is passed on to its parent, where this filter
    // sees it. Returning false lets the event go on, so counting does not change what happens.
    bool eventFilter(QObject*, QEvent* e) override {
        // QTest presses the modifier keys on their own first.
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() != Qt::Key_Alt) ++keys;
        return false;
    }
};

class ButtonEditTest : public EditTest {
protected:
    // Counts button clicks and keys that get past the edit. The focus starts on the other edit, so
    // a test that enters the button edit makes a real entry with a reason of its choice.
    void SetUp() override {
        EditTest::SetUp();
        edit = w.Add<TQXComboEdit>();
        other = w.Add<TQXEdit>();
        edit->OnButtonClick = [this](QObject* sender) {
            ++clicks;
            EXPECT_EQ(sender, edit);
        };
        w.Widget()->installEventFilter(&formKeys);
        w.Show();
        Focus(other);
    }
    void AltDown() { QTest::keyClick(edit, Qt::Key_Down, Qt::AltModifier); }

    Window w;
    TQXComboEdit* edit = nullptr;
    TQXEdit* other = nullptr;
    KeyCounter formKeys;
    int clicks = 0;
};

TEST_F(ButtonEditTest, ButtonClickAndClickKeyRaiseOnButtonClick) {
    QTest::mouseClick(edit->Button(), Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    AltDown();
    EXPECT_EQ(clicks, 2);
    // The edit used Alt+Down itself. Had it passed the key on, the form would have seen it too.
    EXPECT_EQ(formKeys.keys, 0);
    // Down without Alt is not the click key and raises nothing. After setClickKey, F2 does the
    // work.
    QTest::keyClick(edit, Qt::Key_Down);
    EXPECT_EQ(clicks, 2);
    edit->setClickKey(QKeySequence(Qt::Key_F2));
    QTest::keyClick(edit, Qt::Key_F2);
    EXPECT_EQ(clicks, 3);
}

// By default a disabled button is removed and its room given to the text: the width becomes 0 and
// the right margin falls from 23, which is 21 plus 2, to 2. The click key is dead as well.
TEST_F(ButtonEditTest, DisabledButtonDisappears) {
    edit->setButtonEnabled(false);
    EXPECT_FALSE(edit->ButtonEnabled());
    EXPECT_EQ(edit->ButtonWidth(), 0);
    EXPECT_FALSE(edit->Button()->isVisible());
    EXPECT_EQ(edit->textMargins().right(), 2);
    AltDown();
    EXPECT_EQ(clicks, 0);

    edit->setButtonEnabled(true);
    EXPECT_TRUE(edit->Button()->isVisible());
    EXPECT_EQ(edit->ButtonWidth(), 21);
    EXPECT_EQ(edit->textMargins().right(), 23);
    AltDown();
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonEditTest, WithButtonVisibleOffADisabledButtonKeepsItsPlace) {
    // Off means that the button is not hidden when disabled: it stays in its place, greyed out and
    // without effect. The click key still works here, unlike in the case where the button
    // disappears.
    edit->setButtonVisible(false);
    edit->setButtonEnabled(false);
    EXPECT_EQ(edit->ButtonWidth(), 21);
    EXPECT_TRUE(edit->Button()->isVisible());
    EXPECT_FALSE(edit->Button()->isEnabled());
    QTest::mouseClick(edit->Button(), Qt::LeftButton);
    EXPECT_EQ(clicks, 0);
    AltDown();
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonEditTest, EnablingRestoresTheWidthFromConstruction) {
    TQXComboEdit e;
    e.setButtonEnabled(false);
    e.setButtonWidth(19);
    // The edit was never shown, so isVisible would be false in any case; isVisibleTo tells whether
    // the button would appear with it. Setting a width does not bring a disabled button back.
    EXPECT_FALSE(e.Button()->isVisibleTo(&e));
    e.setButtonEnabled(true);
    EXPECT_TRUE(e.Button()->isVisibleTo(&e));
    // The width 19, set while the button was disabled, is not kept: enabling goes back to 21.
    EXPECT_EQ(e.ButtonWidth(), 21);
    EXPECT_EQ(e.Button()->width(), 21);
}

TEST_F(ButtonEditTest, ButtonSitsAtTheRightEdgeClearOfTheText) {
    edit->resize(150, edit->height());
    // The position is converted to the edit's coordinates, whatever widget the button sits in. Up
    // to 4 pixels are allowed between button and edge.
    const QRect r(edit->Button()->mapTo(edit, QPoint(0, 0)), edit->Button()->size());
    EXPECT_EQ(r.width(), 21);
    EXPECT_LE(r.right(), edit->width() - 1);
    EXPECT_GE(r.left(), edit->width() - 21 - 4);
    EXPECT_EQ(edit->textMargins().right(), 23);
}

// The edit leaves Return to the dialog, which presses its default button. It must arrive exactly
// once and leave the text as it was.
TEST_F(ButtonEditTest, EnterReachesTheFormWithoutALineBreak) {
    QDialog dialog;
    auto* e = new TQXComboEdit(&dialog);
    auto* ok = new QPushButton("确定", &dialog);
    ok->setDefault(true);
    int pressed = 0;
    QObject::connect(ok, &QPushButton::clicked, [&] { ++pressed; });
    dialog.show();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
    e->setText("abc");
    Focus(e);
    QTest::keyClick(e, Qt::Key_Return);
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(e->text(), "abc");
}

// Typing, Backspace, paste and cut are tried in turn, and none may change the text, nor does entry
// by Tab select it. The button and its key still work, so a value can only be picked.
TEST_F(ButtonEditTest, WithoutDirectInputOnlyTheButtonWorks) {
    edit->setText("abc");
    edit->setDirectInput(false);
    Focus(edit, Qt::TabFocusReason);
    EXPECT_FALSE(edit->hasSelectedText());
    QTest::keyClicks(edit, "x");
    QTest::keyClick(edit, Qt::Key_Backspace);
    QApplication::clipboard()->setText("zz");
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    // A cut needs a selection to remove anything, and entry did not make one.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), "abc");
    AltDown();
    QTest::mouseClick(edit->Button(), Qt::LeftButton);
    EXPECT_EQ(clicks, 2);
}

TEST_F(ButtonEditTest, AutoSelectOnKeyboardEntryOnly) {
    edit->setText("abc");
    Focus(edit, Qt::TabFocusReason);
    EXPECT_EQ(edit->selectedText(), "abc");
    // Setting the focus on a control that already has it would be no entry, so it is left first
    // and then entered with the other reason.
    Focus(other);
    Focus(edit, Qt::MouseFocusReason);
    EXPECT_FALSE(edit->hasSelectedText());
}

TEST_F(ButtonEditTest, ReadOnlyFlagStopsTyping) {
    edit->setReadOnly(true);
    EXPECT_TRUE(edit->ReadOnly());
    QTest::keyClicks(edit, "x");
    EXPECT_EQ(edit->text(), "");
    edit->setReadOnly(false);
    QTest::keyClicks(edit, "x");
    EXPECT_EQ(edit->text(), "x");
}

// The least height is the lower of two text heights, application font and the edit's own, plus 5.
// A resize to 5 pixels is raised to that value.
TEST_F(ButtonEditTest, NotLowerThanTheMinimumHeight) {
    const int minimum = edit->MinimumEditHeight();
    EXPECT_EQ(minimum, qMin(QFontMetrics(QApplication::font()).height(), edit->fontMetrics().height()) + 5);
    edit->resize(edit->width(), 5);
    EXPECT_EQ(edit->height(), minimum);
}

TEST(ButtonEditSizes, CaptionsAndArrowsFitAWideFont) {
    // The widths a form sets are lower limits: a caption or arrow in a large font widens what is
    // drawn, and a small font or an empty caption brings the set width back.
    Window w;
    QFont wide = QApplication::font();
    wide.setPixelSize(22);
    const QFontMetrics fm(wide);
    auto* percent = w.Add<TQXLComboEdit>();
    percent->setFont(wide);
    percent->setButtonFont(wide);
    percent->setButtonCaption("%");
    percent->setButtonWidth(6);
    auto* drop = w.Add<TQXComboEdit>();
    drop->setFont(wide);
    drop->setGlyphKind(gkDropDown);
    auto* caption = w.Add<TQXComboEdit>();
    caption->setFont(wide);
    caption->setButtonCaption("选择");
    w.Show();
    EXPECT_GE(percent->Caption()->width(), fm.horizontalAdvance("%") + 2);
    // The caption is wider than 6 by now, but the property still reports what the form set. The
    // text margin must follow the drawn width, or the text would run under the caption.
    EXPECT_EQ(percent->ButtonWidth(), 6);  // the form's width stays the least
    EXPECT_GE(percent->textMargins().right(), percent->Caption()->width());
    EXPECT_GE(caption->Button()->width(), fm.horizontalAdvance("选择") + 6);
    // The arrow's square follows the text height and fits in the button.
    EXPECT_EQ(drop->Button()->iconSize(), QSize(fm.height() / 2, fm.height() / 2));
    EXPECT_GE(drop->Button()->width(), drop->Button()->iconSize().width() + 8);

    // Where the font needs less, the forms' widths hold.
    QFont small = QApplication::font();
    small.setPixelSize(8);
    drop->setFont(small);
    // With the small font the arrow needs less than the style's scroll bar width, so the button
    // returns to that width.
    EXPECT_EQ(drop->Button()->width(), drop->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, drop));
    caption->setButtonCaption(QString());
    EXPECT_EQ(caption->Button()->width(), 21);
    percent->setButtonCaption(QString());
    EXPECT_EQ(percent->Caption()->width(), 6);
}

TEST(EllipsisGlyph, ThreeDotsWithTheGap) {
    // A button width of 19 gives a picture 13 by 4 pixels: three dots two pixels wide, with gaps
    // of three and one blank column at the end.
    const QImage img = EllipsisGlyph(19);
    ASSERT_EQ(img.size(), QSize(13, 4));
    EXPECT_EQ(img.format(), QImage::Format_Mono);
    QString rows;
    for (int y = 0; y < img.height(); ++y) {
        // In a one-bit image the pixel index is 0 or 1, so each row can be compared as a string of
        // dots and x, with a bar after each row.
        for (int x = 0; x < img.width(); ++x) rows += img.pixelIndex(x, y) ? 'x' : '.';
        rows += '|';
    }
    EXPECT_EQ(rows, ".............|xx...xx...xx.|xx...xx...xx.|.............|");
    // Narrow buttons shrink the gap; the picture never vanishes.
    EXPECT_EQ(EllipsisGlyph(14).width(), 8);
    EXPECT_EQ(EllipsisGlyph(0).size(), QSize(1, 4));
}

// Kinds replace each other: the drop-down sets its own width in place of the 19 given before, and
// assigning a picture switches to the custom kind and removes the arrow.
TEST_F(ButtonEditTest, GlyphKindsShapeTheButton) {
    edit->setButtonWidth(19);
    edit->setGlyphKind(gkEllipsis);
    EXPECT_EQ(edit->Button()->iconSize(), QSize(13, 4));
    EXPECT_EQ(edit->NumGlyphs(), 1);
    edit->setGlyphKind(gkDropDown);
    EXPECT_EQ(edit->Button()->arrowType(), Qt::DownArrow);
    EXPECT_EQ(edit->ButtonWidth(), edit->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, edit));
    // A strip of two pictures side by side, 16 pixels square each. The count is set after the
    // picture is assigned.
    QPixmap two(32, 16);
    two.fill(Qt::blue);
    edit->setGlyph(two);
    edit->setNumGlyphs(2);
    EXPECT_EQ(edit->GlyphKind(), gkCustom);
    EXPECT_EQ(edit->Button()->arrowType(), Qt::NoArrow);
    EXPECT_EQ(edit->NumGlyphs(), 2);
}

}  // namespace
