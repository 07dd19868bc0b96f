/*
 * Checks data-aware edits, button edits, combo boxes and lists against a real table, from the
 * binding to the row that is finally stored. A test puts controls on the fixture's window, binds
 * them to the shared query q through ds, opens q and then moves it between browse and edit. Values
 * travel from the row to the control when the row or state changes, and back from the control to
 * the field on leaving or before a save; only SaveRecord runs the update, so Get shows what
 * reached the table. Tags are given before the state change they are meant to steer, because the
 * switching happens on that change. Focus matters throughout, since colours, refusals and key
 * handling depend on which control holds it.
 */
#include "FrameworkTestSupport.h"

#include "core/RunContext.h"
#include "framework/controls/QXDBListBoxUnit.h"
#include "framework/controls/QXEditUnit.h"
#include "framework/controls/QXLEditUnit.h"
#include "platform/Tag.h"

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

namespace {

// A window with a query on a small table and its data source, which
// switches the window's controls as TQXDataSource does in every data window.
class DBControls : public DataWindowTest {
protected:
    // RunContext is global, so it is replaced first and no test inherits settings from an earlier
    // one. The tables are created and filled before BindQuery names them, and q stays closed, so
    // that each test can bind its controls before it opens the data.
    void SetUp() override {
        RunContext = TRunContext();
        Exec("CREATE TABLE QX_ITEM (ITEM_ID VARCHAR(10) PRIMARY KEY, ITEM_NAME VARCHAR(20), QTY INTEGER, "
             "PRICE REAL, BUY_DATE DATETEXT, DEPT_ID VARCHAR(6))");
        // Tests rely on these values: I1 is the row shown after opening, I2 the one reached by
        // Next, and their departments D1 and D2 leave D3 free to be chosen as a visible change.
        Exec("INSERT INTO QX_ITEM VALUES ('I1', '螺丝', 5, 1.5, '2026-01-02', 'D1'), "
             "('I2', '螺母', 7, 2.25, '2026-02-03', 'D2')");
        Exec("CREATE TABLE QX_DEPT (DEPT_ID VARCHAR(6), DEPT_NAME VARCHAR(20))");
        Exec("INSERT INTO QX_DEPT VALUES ('D1', '销售部'), ('D2', '维修部'), ('D3', '仓库')");
        // ORDER BY fixes I1 as record 1 and I2 as record 2. Both strings form one statement,
        // broken after a comma. It sets each column but the key and finds its row by :OLD_ITEM_ID.
        BindQuery("QX_ITEM", "SELECT * FROM QX_ITEM ORDER BY ITEM_ID",
                  {"update QX_ITEM set ITEM_NAME = :ITEM_NAME, QTY = :QTY, PRICE = :PRICE,",
                   "BUY_DATE = :BUY_DATE, DEPT_ID = :DEPT_ID where ITEM_ID = :OLD_ITEM_ID"});
        window.resize(300, 500);
    }

    // Makes a control that the window owns and binds it. The source is set before the field name,
    // and q is normally still closed at this point, so text and read-only state are only worth
    // checking after Open.
    template <class T>
    T* Add(const char* field, int tag = 0) {
        auto* c = new T(&window);
        window.layout()->addWidget(c);
        // Set before the data source is attached, so that the control already carries its tag
        // whenever the source looks at it. Zero leaves the control without a tag of its own.
        if (tag) SetTag(c, tag);
        c->setDataSource(&ds);
        c->setDataField(field);
        return c;
    }
    // A fatal assertion ends only this helper and not the calling test, which goes on with the
    // failure recorded. hasFocus is true only in an active window.
    static void Focus(QWidget* w) {
        w->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(w->hasFocus()) << w->metaObject()->className();
    }
    // Focus leaves for another control; a refused value takes it back.
    void Leave() {
        // The other edit must get the focus at once, or the assertion in Focus fails. A control
        // that refuses its value takes the focus back through the event queue, so it has it again
        // only after processEvents. Callers therefore ask who holds the focus after this call.
        Focus(other);
        QApplication::processEvents();
    }

    // Runs while the fixture is constructed, when the base class and its window already exist and
    // SetUp has not yet run. The edit is bound to no field, so leaving it can refuse nothing, and
    // it gives the focus somewhere to go.
    QLineEdit* other = [this] {
        auto* e = new QLineEdit(&window);
        SetTag(e, 100);
        return e;
    }();
};

}  // namespace

// ---- binding ------------------------------------------------------------------

TEST_F(DBControls, EditFollowsRowAndStateAndWritesBeforePost) {
    // One edit is followed through a full cycle: read-only on I1, following Next to I2, writable
    // in edit, read-only again after the save.
    auto* name = Add<TQXDBEdit>("ITEM_NAME");
    Open();
    EXPECT_EQ(name->text(), "螺丝");
    EXPECT_TRUE(name->isReadOnly());
    q.Next();
    EXPECT_EQ(name->text(), "螺母");
    q.EditRecord();
    EXPECT_FALSE(name->isReadOnly());
    Focus(name);
    name->selectAll();
    Type(name, "垫片");
    // Still focused: the save asks the control for its value.
    q.SaveRecord();
    // Reads the table and not the row in memory, so it passes only if the update ran with the text
    // of an edit that was never left.
    EXPECT_EQ(Get("SELECT ITEM_NAME FROM QX_ITEM WHERE ITEM_ID = 'I2'"), "垫片");
    EXPECT_TRUE(name->isReadOnly());
    // Going back to I1 shows that the new text went to I2 alone and that the control still follows
    // the row after a save.
    q.First();
    EXPECT_EQ(name->text(), "螺丝");
}

// In browse state the window's data source keeps edits read-only, so a key must neither change the
// text nor put q into edit. No message may appear either: the keys are dropped silently.
TEST_F(DBControls, TypingWhileBrowsingStartsNoEdit) {
    ScopedRecorder rec;
    auto* name = Add<TQXDBEdit>("ITEM_NAME");
    auto* date = Add<TQXDBComboEdit>("BUY_DATE");
    Open();
    for (QWidget* w : {static_cast<QWidget*>(name), static_cast<QWidget*>(date)}) {
        Focus(w);
        // Three ways to change a text are tried: inserting a character, deleting one, and pasting
        // with Shift+Insert. Each could start an edit by a path of its own.
        Type(w, "x");
        QTest::keyClick(w, Qt::Key_Delete);
        QTest::keyClick(w, Qt::Key_Insert, Qt::ShiftModifier);
        EXPECT_EQ(q.State(), db::DataSetState::Browse) << w->metaObject()->className();
    }
    EXPECT_EQ(name->text(), "螺丝");
    EXPECT_EQ(date->text(), "2026-01-02");
    EXPECT_TRUE(rec->entries.isEmpty());
}

// Contrast to the test before: with a plain db::DataSource the first key puts the dataset into
// edit and is itself kept.
TEST_F(DBControls, PlainDataSourceLetsTypingStartTheEdit) {
    // Outside the switched window: only the plain source's rule applies.
    db::DataSource plain;
    // The source is declared before the window that uses it, so on return the window and its
    // controls are destroyed first and never point to a dead source. q now feeds both this source
    // and ds.
    plain.SetDataSet(&q);
    QWidget own;
    own.setLayout(new QVBoxLayout);
    auto* name = new TQXDBEdit(&own);
    auto* next = new QLineEdit(&own);
    own.layout()->addWidget(name);
    own.layout()->addWidget(next);
    name->setDataSource(&plain);
    name->setDataField("ITEM_NAME");
    q.OpenQuery();
    own.show();
    own.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&own));
    Focus(name);
    // With all text selected, the single N replaces the stored name. The text is exactly N only if
    // the change to edit state neither swallows the key nor reloads the old value over it.
    name->selectAll();
    Type(name, "N");
    EXPECT_EQ(q.State(), db::DataSetState::Edit);
    EXPECT_EQ(name->text(), "N");
    // Leaving the edit moves the text into the field before anything is posted.
    Focus(next);
    EXPECT_EQ(q.FieldByName("ITEM_NAME")->AsString(), "N");
    // The edit it started ends with the post, and the control follows.
    q.Post();
    EXPECT_TRUE(name->isReadOnly());
}

// ITEM_NAME is VARCHAR(20), so an edit without a bound of its own takes 20 on opening, while a
// bound of 10 set by the form stays. QTY has no size, and 0 stands for no bound.
TEST_F(DBControls, StringFieldSizeBoundsTheTextUnlessTheFormSetOne) {
    auto* free = Add<TQXDBEdit>("ITEM_NAME");
    // Built by hand and not through Add, because the length has to be in place before the control
    // is bound; Add binds at once.
    auto* own = new TQXDBEdit(&window);
    own->setMaxLength(10);
    own->setDataSource(&ds);
    own->setDataField("ITEM_NAME");
    auto* button = Add<TQXDBComboEdit>("ITEM_NAME");
    Open();
    EXPECT_EQ(free->MaxLength(), 20);
    EXPECT_EQ(own->MaxLength(), 10);
    EXPECT_EQ(button->MaxLength(), 20);
    // Rebinding to a field without a size gives the size back.
    free->setDataField("QTY");
    EXPECT_EQ(free->MaxLength(), 0);
}

// ---- keys ------------------------------------------------------------------------

TEST_F(DBControls, KeyFiltersStillApplyInTheDataAwareForms) {
    // Each control gets an edit type after binding, and the filter of that type must work on top
    // of the field's own check. Two controls share PRICE, and the time filter sits on a text
    // field, where the field itself would refuse no letter.
    auto* qty = Add<TQXDBEdit>("QTY");
    qty->setEditType(etInteger);
    auto* price = Add<TQXDBComboEdit>("PRICE");
    price->setEditType(etFloat);
    auto* percent = Add<TQXLDBComboEdit>("PRICE");
    percent->setEditType(etFloat);
    auto* time = Add<TQXLDBComboEdit>("ITEM_NAME");
    time->setEditType(etTime);
    auto* date = Add<TQXDBComboEdit>("BUY_DATE");
    date->setEditType(etDate);
    Open();
    q.EditRecord();
    struct Case {
        QLineEdit* edit;
        const char* keys;
        const char* expected;
    };
    // In "12a4" the letter drops out; in "-5-" the second minus does, as one is already there. A
    // comma typed into an amount becomes a point, and a second point is dropped, so "1.5.2" ends
    // as "1.52". The time filter keeps digits and the colon, the date filter digits, slash and
    // dash.
    const Case cases[] = {
        {qty, "12a4", "124"},       {qty, "-5-", "-5"},          {price, "1,5", "1.5"},
        {price, "1.5.2", "1.52"},   {percent, "2,5x", "2.5"},    {time, "12:3a0", "12:30"},
        {date, "2026/3-4x", "2026/3-4"},
    };
    // The stored value is cleared first, since it would otherwise stand before the typed keys. The
    // text is compared while the control still has the focus, so it shows what the filter let in
    // and not what the field made of it on leaving.
    for (const Case& c : cases) {
        Focus(c.edit);
        c.edit->clear();
        Type(c.edit, c.keys);
        EXPECT_EQ(c.edit->text(), c.expected) << c.edit->metaObject()->className() << " " << c.keys;
    }
}

TEST_F(DBControls, CharacterTheFieldRefusesIsDiscarded) {
    // A text-kind control on a number field: the field's type filters.
    auto* qty = Add<TQXDBEdit>("QTY");
    // No edit type is set here, so only the field decides. The integer field drops the letter and
    // the point of "1x2." and leaves 12. The real field takes digits, a point and the e of an
    // exponent, so "1e2.5" passes although it is no complete number: characters are judged one by
    // one.
    auto* price = Add<TQXDBComboEdit>("PRICE");
    Open();
    q.EditRecord();
    Focus(qty);
    qty->clear();
    Type(qty, "1x2.");
    EXPECT_EQ(qty->text(), "12");
    Focus(price);
    price->clear();
    Type(price, "1e2.5x");
    EXPECT_EQ(price->text(), "1e2.5");
}

// Esc reloads the field's value and selects it, but the key has to pass the edit type's filter
// first. The name edit has no such type, so Esc works at once. The integer edit swallows it unless
// its selection starts at the first character.
TEST_F(DBControls, EscRestoresTheStoredValueOnlyWhereTheFilterLetsItThrough) {
    auto* name = Add<TQXDBComboEdit>("ITEM_NAME");
    auto* qty = Add<TQXDBEdit>("QTY");
    qty->setEditType(etInteger);
    Open();
    q.EditRecord();
    Focus(name);
    name->clear();
    Type(name, "abc");
    QTest::keyClick(name, Qt::Key_Escape);
    EXPECT_EQ(name->text(), "螺丝");
    EXPECT_EQ(name->selectedText(), "螺丝");
    Focus(qty);
    // Puts the cursor behind the stored 5 with nothing selected, so the 9 is appended and the
    // following Esc meets an active filter: the text stays 59.
    qty->setCursorPosition(1);
    Type(qty, "9");
    QTest::keyClick(qty, Qt::Key_Escape);
    EXPECT_EQ(qty->text(), "59");
    // Selected from the first character, the integer filter steps aside.
    qty->selectAll();
    QTest::keyClick(qty, Qt::Key_Escape);
    EXPECT_EQ(qty->text(), "5");
}

// Both controls show BUY_DATE and refuse the same word, but differently: the button edit selects
// the text and stays silent, the typed edit raises a message. In both cases the field keeps its
// old date and the focus returns.
TEST_F(DBControls, RefusedValueKeepsTheFocus) {
    ScopedRecorder rec;
    auto* date = Add<TQXDBComboEdit>("BUY_DATE");
    auto* edit = Add<TQXDBEdit>("BUY_DATE");
    Open();
    q.EditRecord();
    Focus(date);
    date->clear();
    Type(date, "明天");
    Leave();
    EXPECT_TRUE(date->hasFocus());
    EXPECT_EQ(date->selectedText(), "明天");
    EXPECT_TRUE(rec->entries.isEmpty()) << rec->Texts().join("|").toStdString();
    EXPECT_EQ(q.FieldByName("BUY_DATE")->AsString(), "2026-01-02");
    // Corrected, it leaves and the row takes it.
    date->selectAll();
    // Replaces the refused text as a whole. The new date goes into the shared field, so it is also
    // the value the second control starts from.
    Type(date, "2026-05-06");
    Leave();
    EXPECT_TRUE(other->hasFocus());
    EXPECT_EQ(q.FieldByName("BUY_DATE")->AsString(), "2026-05-06");
    // The typed edit reports the refusal through the application's handler.
    Focus(edit);
    edit->clear();
    Type(edit, "明天");
    Leave();
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->text(), "明天");
    // One entry in total: it comes from the typed edit, since the button edit's refusal had left
    // the recorder empty.
    EXPECT_EQ(rec->entries.size(), 1);
    EXPECT_EQ(q.FieldByName("BUY_DATE")->AsString(), "2026-05-06");
}

TEST_F(DBControls, EditMaskFromTheDescriptionsIsShownAndChecked) {
    ScopedRecorder rec;
    // The column must exist before Open, because SELECT * takes its fields from the table then.
    // Existing rows get NULL in it. The fixture's update does not set PHONE, so the typed number
    // is checked in the row only.
    Exec("ALTER TABLE QX_ITEM ADD COLUMN PHONE VARCHAR(12)");
    const char* names[] = {"ITEM_ID", "ITEM_NAME", "QTY", "PRICE", "BUY_DATE", "DEPT_ID", "PHONE"};
    TFieldsDataArray f(7);
    // Indexes follow the order of the names, so 4 is BUY_DATE and 6 is PHONE. The descriptions are
    // handed over before Open, and the controls take their masks from them when the data is
    // opened.
    for (int i = 0; i < 7; ++i) {
        f[i] = Desc(names[i], names[i]);
        f[i].Visible = true;
    }
    f[4].EditMask = "9999-99-99;_";
    f[6].EditMask = "999-9999;_";
    q.SetFieldsData(f);
    auto* date = Add<TQXDBComboEdit>("BUY_DATE");
    auto* phone = Add<TQXDBEdit>("PHONE");
    auto* name = Add<TQXDBEdit>("ITEM_NAME");
    Open();
    EXPECT_EQ(date->inputMask(), "9999-99-99;_");
    EXPECT_EQ(date->displayText(), "2026-01-02");
    EXPECT_EQ(phone->inputMask(), "999-9999;_");
    EXPECT_TRUE(name->inputMask().isEmpty());
    q.EditRecord();
    // A text field takes only a filled mask; the typed edit reports a refusal.
    Focus(phone);
    // Three digits leave the mask at 555 with four blanks, which is not filled, so the value is
    // refused and the field stays NULL.
    Type(phone, "555");
    Leave();
    EXPECT_TRUE(phone->hasFocus());
    ASSERT_EQ(rec->entries.size(), 1);
    EXPECT_TRUE(rec->entries[0].text.contains("输入的值与格式不符")) << rec->entries[0].text.toStdString();
    EXPECT_TRUE(q.FieldByName("PHONE")->IsNull());
    // Esc drops the refused digits and reloads the field's NULL, which the mask shows as blanks
    // only. Typing then starts from an empty mask.
    QTest::keyClick(phone, Qt::Key_Escape);
    EXPECT_EQ(phone->displayText(), "___-____");
    Type(phone, "5551234");
    Leave();
    EXPECT_TRUE(other->hasFocus());
    // The dash belongs to the mask and was not typed, yet it is part of the value written.
    EXPECT_EQ(q.FieldByName("PHONE")->AsString(), "555-1234");
    // The button edit refuses without a word; a mask left blank is no value.
    Focus(date);
    date->clear();
    Type(date, "202605");
    EXPECT_EQ(date->displayText(), "2026-05-__");
    Leave();
    EXPECT_TRUE(date->hasFocus());
    EXPECT_EQ(rec->entries.size(), 1);
    EXPECT_EQ(q.FieldByName("BUY_DATE")->AsString(), "2026-01-02");
    // A mask without a digit counts as no value and may be left; the field becomes NULL. The
    // half-filled date before it was refused, so only the wholly blank and the wholly filled mask
    // pass.
    date->clear();
    Leave();
    EXPECT_TRUE(other->hasFocus());
    EXPECT_TRUE(q.FieldByName("BUY_DATE")->IsNull());
    q.SaveRecord();
    // COALESCE turns a stored NULL into a readable word, which tells it apart from an empty
    // string.
    EXPECT_EQ(Get("SELECT COALESCE(BUY_DATE, 'none') FROM QX_ITEM WHERE ITEM_ID = 'I1'"), "none");
}

// ---- switching by state, tag and class ---------------------------------------------

TEST_F(DBControls, DataSourceSwitchesEditsByTag) {
    // The same fields are bound with different tags. Without a tag an edit is writable exactly
    // while q is edited; tags 2, 3 and 7 stay read-only even then, and tag 3 also gives up the
    // focus.
    auto* plain = Add<TQXDBEdit>("ITEM_NAME");
    auto* always = Add<TQXDBEdit>("ITEM_NAME", 2);
    auto* fixed = Add<TQXDBEdit>("ITEM_ID", 3);
    auto* caption = Add<TQXLDBComboEdit>("PRICE");
    auto* captionFixed = Add<TQXLDBComboEdit>("PRICE", 7);
    auto* combo = Add<TQXDBComboBox>("ITEM_NAME");
    // These three are bound to nothing, yet they are switched too, because the data source goes by
    // the controls of its window. List and choice box are disabled during an edit, so that nobody
    // moves on from a half-edited row.
    auto* typed = new TQXEdit(&window);
    auto* list = new TQXListBox(&window);
    auto* choice = new TQXComboBox(&window);
    Open();
    for (QLineEdit* e : {static_cast<QLineEdit*>(plain), static_cast<QLineEdit*>(caption), static_cast<QLineEdit*>(typed)})
        EXPECT_TRUE(e->isReadOnly()) << e->metaObject()->className();
    EXPECT_TRUE(combo->lineEdit()->isReadOnly());
    EXPECT_EQ(plain->Color(), ds.BrowseColor);
    EXPECT_TRUE(list->isEnabled());
    q.EditRecord();
    for (QLineEdit* e : {static_cast<QLineEdit*>(plain), static_cast<QLineEdit*>(caption), static_cast<QLineEdit*>(typed)})
        EXPECT_FALSE(e->isReadOnly()) << e->metaObject()->className();
    EXPECT_FALSE(combo->lineEdit()->isReadOnly());
    EXPECT_EQ(plain->Color(), ds.EditColor);
    EXPECT_EQ(plain->ColorOnFocus(), ds.ColorOnFocus);
    EXPECT_EQ(caption->Color(), ds.EditColor);
    EXPECT_TRUE(always->isReadOnly());
    EXPECT_TRUE(fixed->isReadOnly());
    EXPECT_EQ(fixed->focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(captionFixed->isReadOnly());
    EXPECT_FALSE(list->isEnabled());
    EXPECT_FALSE(choice->isEnabled());
    // Typing into the tag 3 edit changes nothing.
    fixed->setFocus();
    Type(fixed, "X");
    EXPECT_EQ(fixed->text(), "I1");
    q.CancelRecord();
    EXPECT_TRUE(plain->isReadOnly());
    EXPECT_TRUE(list->isEnabled());
}

// On entry a control saves its colour, and on leaving it puts that one back, so a colour set by a
// state change in between is lost. Here the name edit enters in browse colour, turns to the edit
// colour, and leaves in browse colour although q is still being edited.
TEST_F(DBControls, FocusedControlReturnsToTheColourSavedOnEntry) {
    auto* name = Add<TQXDBEdit>("ITEM_NAME");
    auto* button = Add<TQXDBComboEdit>("BUY_DATE");
    Open();
    Focus(name);
    EXPECT_EQ(name->Color(), ds.BrowseColor);  // the browse focus colour
    q.EditRecord();
    EXPECT_EQ(name->Color(), ds.EditColor);
    EXPECT_EQ(button->Color(), ds.EditColor);  // not focused: switched for good
    Leave();
    EXPECT_EQ(name->Color(), ds.BrowseColor);  // the colour it had on entry
    // A new entry during the edit saves the browse colour again but shows the edit state's focus
    // colour, since the data source changed that one as well.
    Focus(name);
    EXPECT_EQ(name->Color(), ds.ColorOnFocus);
    Leave();
    EXPECT_EQ(name->Color(), ds.BrowseColor);
    q.CancelRecord();
    EXPECT_EQ(name->Color(), ds.BrowseColor);
}

// Three button edits with tags 0, 6 and 7 count how often their button handler runs. The index is
// captured by value, since each handler must keep its own, and the counters by reference.
TEST_F(DBControls, ButtonEditsOpenByTagAndState) {
    auto* normal = Add<TQXDBComboEdit>("BUY_DATE");
    auto* browsing = Add<TQXDBComboEdit>("BUY_DATE", 6);
    auto* picker = Add<TQXDBComboEdit>("ITEM_NAME", 7);
    int opened[3] = {0, 0, 0};
    TQXDBComboEdit* edits[3] = {normal, browsing, picker};
    for (int i = 0; i < 3; ++i) edits[i]->OnButtonClick = [&opened, i](QObject*) { ++opened[i]; };
    Open();
    // Clicking the button when shown and pressing Alt+Down in each control.
    auto press = [&] {
        for (TQXDBComboEdit* e : edits) {
            // Only a button that is shown and enabled is clicked, but the key is sent in every
            // case. An expected 0 therefore also says that Alt+Down did nothing, and 2 that both
            // ways worked.
            if (e->ButtonEnabled() && e->Button()->isVisible()) QTest::mouseClick(e->Button(), Qt::LeftButton);
            Focus(e);
            QTest::keyClick(e, Qt::Key_Down, Qt::AltModifier);
        }
    };
    struct Step {
        bool editing;
        int normal, browsing, picker;  // clicks that reach the picker
    };
    // While browsing, the untagged edit opens nothing and tags 6 and 7 open twice, by button and
    // by key. While editing it is the other way round, so the result is 2, 0, 0.
    const Step steps[] = {{false, 0, 2, 2}, {true, 2, 0, 0}};
    for (const Step& s : steps) {
        if (s.editing) q.EditRecord();
        for (int& o : opened) o = 0;
        press();
        EXPECT_EQ(opened[0], s.normal) << s.editing;
        EXPECT_EQ(opened[1], s.browsing) << s.editing;
        EXPECT_EQ(opened[2], s.picker) << s.editing;
        EXPECT_EQ(normal->isReadOnly(), !s.editing);
        // Tag 6 limits its button to browsing, yet its text can be typed while editing like that
        // of the untagged edit: button and typing are switched separately.
        EXPECT_EQ(browsing->isReadOnly(), !s.editing);
        // Tag 7 never takes typing, in either state.
        EXPECT_TRUE(picker->isReadOnly());
        Focus(picker);
        Type(picker, "zz");
        EXPECT_EQ(picker->text(), "螺丝");
    }
    // The picker's handler writes the field itself, which the edit shows.
    q.CancelRecord();
    picker->OnButtonClick = [this](QObject*) {
        q.EditRecord();
        q.FieldByName("ITEM_NAME")->SetAsString("垫圈");
    };
    QTest::mouseClick(picker->Button(), Qt::LeftButton);
    EXPECT_EQ(picker->text(), "垫圈");
}

// ControlKindOf must tell a data-aware class from its plain counterpart, or the data source would
// apply the wrong rules. The masked edit counts as a plain edit, and both caption button edits
// share one kind whether bound or not.
TEST_F(DBControls, SwitchingKindsOfTheSystemControls) {
    struct Case {
        QWidget* w;
        TQXControlKind kind;
    };
    const Case cases[] = {
        {new TQXEdit(&window), TQXControlKind::Edit},
        {new TQXMEdit(&window), TQXControlKind::Edit},
        {new TQXDBEdit(&window), TQXControlKind::DBEdit},
        {new TQXComboBox(&window), TQXControlKind::ComboBox},
        {new TQXDBComboBox(&window), TQXControlKind::DBComboBox},
        {new TQXListBox(&window), TQXControlKind::ListBox},
        {new TQXComboEdit(&window), TQXControlKind::ComboEdit},
        {new TQXDBComboEdit(&window), TQXControlKind::DBComboEdit},
        {new TQXLComboEdit(&window), TQXControlKind::CaptionComboEdit},
        {new TQXLDBComboEdit(&window), TQXControlKind::CaptionComboEdit},
        {new TQXDBLookupComboBox(&window), TQXControlKind::DBLookupCombo},
        {new TQXDBLookupListBox(&window), TQXControlKind::DBLookupList},
    };
    for (const Case& c : cases) EXPECT_EQ(ControlKindOf(c.w), c.kind) << c.w->metaObject()->className();
}

// ---- choice controls ------------------------------------------------------------------

TEST_F(DBControls, LookupControlsShowAndWriteTheKey) {
    TQXQuery dept;
    dept.SetSQLText("SELECT * FROM QX_DEPT ORDER BY DEPT_ID");
    db::DataSource deptSource;
    deptSource.SetDataSet(&dept);
    dept.Open();
    auto* combo = Add<TQXDBLookupComboBox>("DEPT_ID");
    auto* list = Add<TQXDBLookupListBox>("DEPT_ID");
    // The list side is set after the field side and before q opens, so both are complete when the
    // first row arrives.
    combo->setListSource(&deptSource);
    combo->setKeyField("DEPT_ID");
    combo->setListField("DEPT_NAME");
    list->setListSource(&deptSource);
    list->setKeyField("DEPT_ID");
    list->setListField("DEPT_NAME");
    Open();
    EXPECT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->currentText(), "销售部");
    EXPECT_EQ(list->currentItem()->text(), "销售部");
    q.Next();
    EXPECT_EQ(combo->currentText(), "维修部");
    EXPECT_EQ(list->KeyValue().toString(), "D2");
    // Browsing: neither steps to another row.
    Focus(combo);
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(combo->currentText(), "维修部");
    // Changes the row from code, as a click would. While browsing the list must return to the
    // row's own department, which is checked after pending events have run.
    list->setCurrentRow(2);
    QApplication::processEvents();
    EXPECT_EQ(list->currentItem()->text(), "维修部");
    EXPECT_EQ(q.State(), db::DataSetState::Browse);
    // Editing: the choice goes into the field and is saved.
    q.EditRecord();
    Focus(combo);
    // One step down from D2 reaches D3. The key is in the field at once, without leaving the
    // combo, and the list follows because it is bound to the same field.
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(q.FieldByName("DEPT_ID")->AsString(), "D3");
    EXPECT_EQ(list->currentItem()->text(), "仓库");
    list->setCurrentRow(0);
    EXPECT_EQ(combo->currentText(), "销售部");
    q.SaveRecord();
    EXPECT_EQ(Get("SELECT DEPT_ID FROM QX_ITEM WHERE ITEM_ID = 'I2'"), "D1");
    // The list's own dataset keeps its current row.
    EXPECT_EQ(dept.RecNo(), 1);
}

// This list is fed by ds itself, so its current entry is q's current record: moving one moves the
// other. RowChosen counts the clicks that really chose a row.
TEST_F(DBControls, DataListBoxWalksItsDataSet) {
    auto* list = new TQXDBListBox(&window);
    window.layout()->addWidget(list);
    list->setListSource(&ds);
    list->setListField("ITEM_NAME");
    int chosen = 0;
    QObject::connect(list, &TQXDBListBox::RowChosen, [&chosen] { ++chosen; });
    EXPECT_FALSE(list->HasSelection());
    Open();
    QApplication::processEvents();
    ASSERT_EQ(list->model()->rowCount(), 2);
    EXPECT_EQ(list->currentIndex().data().toString(), "螺丝");
    EXPECT_TRUE(list->HasSelection());
    // The list follows the dataset, and a click moves the dataset.
    q.Next();
    EXPECT_EQ(list->currentIndex().row(), 1);
    // The same first entry is clicked twice, once while browsing and once while editing, so only
    // the state differs between the two results.
    const QModelIndex first = list->model()->index(0, list->modelColumn());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(first).center());
    EXPECT_EQ(q.RecNo(), 1);
    EXPECT_EQ(chosen, 1);
    // A row being edited keeps its place, and nothing was chosen.
    q.Next();
    q.EditRecord();
    // Enables the list whatever the switch to edit state did to it, so that the click arrives and
    // it is the list itself that must keep the edited row current.
    list->setEnabled(true);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(first).center());
    EXPECT_EQ(q.RecNo(), 2);
    EXPECT_EQ(list->currentIndex().row(), 1);
    EXPECT_EQ(chosen, 1);
    q.CancelRecord();
    // A closed dataset leaves nothing selected.
    q.Close();
    EXPECT_FALSE(list->HasSelection());
    EXPECT_FALSE(list->currentIndex().isValid());
}

// With tag 200 the combo is writable while browsing, where the untagged list is read-only. The
// list becomes writable only with the edit.
TEST_F(DBControls, LookupReadOnlyByTag) {
    auto* combo = Add<TQXDBLookupComboBox>("DEPT_ID", 200);
    auto* plain = Add<TQXDBLookupListBox>("DEPT_ID");
    Open();
    EXPECT_FALSE(combo->ReadOnly());
    EXPECT_TRUE(plain->ReadOnly());
    q.EditRecord();
    EXPECT_FALSE(plain->ReadOnly());
    q.CancelRecord();
    // Flag and tags are changed while browsing, since they take effect when the next edit starts.
    // With tag 502 that start no longer frees the list: the combo was writable and the list
    // read-only before, and both stay so.
    ds.IS_DETAIL_CHANGE = true;
    SetTag(combo, 502);
    SetTag(plain, 502);
    q.EditRecord();
    EXPECT_FALSE(combo->ReadOnly());
    EXPECT_TRUE(plain->ReadOnly());
}

// The entries come from the test, and the row's name is the first of them. Down is ignored while
// browsing. While editing, two steps lead from the first to the third entry, which is saved
// although the box still has the focus.
TEST_F(DBControls, DataComboBoxChoosesOnlyWhileEditing) {
    auto* box = Add<TQXDBComboBox>("ITEM_NAME");
    box->addItems({"螺丝", "螺母", "垫片"});
    Open();
    EXPECT_EQ(box->currentText(), "螺丝");
    Focus(box);
    QTest::keyClick(box, Qt::Key_Down);
    EXPECT_EQ(box->currentText(), "螺丝");
    EXPECT_EQ(q.State(), db::DataSetState::Browse);
    q.EditRecord();
    QTest::keyClick(box, Qt::Key_Down);
    QTest::keyClick(box, Qt::Key_Down);
    EXPECT_EQ(box->currentText(), "垫片");
    q.SaveRecord();
    EXPECT_EQ(Get("SELECT ITEM_NAME FROM QX_ITEM WHERE ITEM_ID = 'I1'"), "垫片");
}
