/*
 * Exercises the child-window component TQXChild on real Qt forms, after first checking
 * ChildPlacement's arithmetic by itself. Most tests build a PlainForm owned by the fixture's main
 * window, set tags, properties and child widgets, then call Attach, and only then show, close or
 * type into the form. Results are read back from the widgets, from what the form's own handlers
 * recorded and, for refused closes, from the message recorder. Tags set with SetTag select the
 * exceptions: placement, colours, fonts and which datasets block a close.
 */
#include "DemoForms.h"

#include "framework/controls/QXLEditUnit.h"
#include "platform/Exceptions.h"
#include "platform/Tag.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <QWindow>

#include <memory>

namespace {

struct PlacementCase {
    int mainHeight, mainClientWidth, height, width;
    int top, left;
};

TEST(ChildPlacement, CentredNoLowerThan90AndNoFurtherLeftThan2) {
    // Top is half the spare height plus 5, left half the spare width minus 1: (600-500)/2+5 = 55
    // and (800-400)/2-1 = 199. Top has a ceiling of 90 but no floor, so a main window of height 0
    // gives -145 for a height of 300. Left has a floor of 2, which turns -151 into 2 in that same
    // row.
    const PlacementCase cases[] = {
        {600, 800, 200, 400, 90, 199},  // 205 capped
        {600, 800, 500, 400, 55, 199},
        {600, 800, 200, 810, 90, 2},    // -6 raised
        {500, 800, 421, 97, 44, 350},   // 44.5 and 350.5 go to the even neighbour
        {500, 800, 419, 95, 46, 352},   // 45.5 and 351.5 likewise
        {0, 0, 300, 300, -145, 2},
    };
    for (const PlacementCase& c : cases) {
        const TChildPlacement p = ChildPlacement(c.mainHeight, c.mainClientWidth, c.height, c.width);
        EXPECT_EQ(p.Top, c.top) << c.mainHeight << " " << c.height;
        EXPECT_EQ(p.Left, c.left) << c.mainClientWidth << " " << c.width;
    }
}

// A window with a component, attached as the base forms attach it.
class PlainForm : public TForm {
public:
    // Attach is not called here, so a test can still change tags, properties and child widgets
    // before the component acts on them. Database name and language are defaults that a test may
    // overwrite until then.
    explicit PlainForm(QWidget* owner) : TForm(owner) {
        QXChild = new TQXChild(this);
        QXChild->DataBaseName = kDatabaseName;
        QXChild->Language = "GB";
    }
    // The three handlers record what reached the form or answer from a flag. They leave the key
    // unchanged, so any effect on focus or text comes from elsewhere.
    void FormShow() override { ++shows; }
    void FormKeyDown(int& key, Qt::KeyboardModifiers) override { keys << key; }
    void FormCloseQuery(bool& canClose) override { canClose = allowClose; }
    TQXChild* QXChild;
    int shows = 0;
    QList<int> keys;
    bool allowClose = true;
};

// Built anew for each test. Members are constructed in declaration order and destroyed in reverse,
// so the database exists before the main window and outlives it; forms local to a test body are
// gone before either.
class Child : public ::testing::Test {
protected:
    TestDatabase t;
    ScopedRecorder rec;
    DemoMain m;
};

TEST_F(Child, OnlyOnePerWindow) {
    PlainForm f(&m.window);
    try {
        // The refusal has to come from the constructor, since the test does nothing else with the
        // second component. Any other exception type would escape the catch and fail the test.
        TQXChild second(&f);
        FAIL() << "a second component was accepted";
    } catch (const EInvalidOperation& e) {
        EXPECT_EQ(e.Message(), "TQXChild控件只能有一个");
    }
}

// A form with an owner is a dialog of it: X11 window managers are told the
// owner of dialog-type windows only, and only then keep the form above it.
// It keeps the buttons of an ordinary window; a form without an owner is one.
TEST_F(Child, OwnedFormsAreDialogsOfTheirOwner) {
    // Shown first because a widget has no window handle until its native window exists; without
    // one, the transientParent comparison below would have nothing to match.
    m.window.show();
    std::unique_ptr<TForm> plain(new TForm(&m.window));
    std::unique_ptr<TForm> module(TForm::Create<TDemoListForm>(&m.window, false));
    for (TForm* f : {plain.get(), module.get()}) {
        f->show();
        const char* name = f->metaObject()->className();
        EXPECT_EQ(f->windowType(), Qt::Dialog) << name;
        EXPECT_TRUE(f->windowFlags() & Qt::WindowMinimizeButtonHint) << name;
        EXPECT_TRUE(f->windowFlags() & Qt::WindowCloseButtonHint) << name;
        ASSERT_NE(f->windowHandle(), nullptr) << name;
        EXPECT_EQ(f->windowHandle()->transientParent(), m.window.windowHandle()) << name;
    }
    TForm alone;
    EXPECT_EQ(alone.windowType(), Qt::Window);
}

TEST_F(Child, ShowPlacesOverTheMainWindowStaysOnTopAndReturnsTheKey) {
    m.window.resize(800, 600);
    struct Case {
        int showMode;
        bool notTop;
        int tag;
        bool onTop;
        QPoint pos;
    };
    // A 400 by 200 form over the 800 by 600 window gets left (800-400)/2-1 = 199, and its top of
    // 205 is capped at 90. Tag 10 replaces that with -4, -4. Staying on top takes show mode 90
    // with NotTopShow false; either one differing drops the hint.
    const Case cases[] = {
        {90, false, 0, true, {199, 90}},
        {1, false, 0, false, {199, 90}},
        {90, true, 0, false, {199, 90}},
        {90, false, 10, true, {-4, -4}},
    };
    for (const Case& c : cases) {
        PlainForm f(&m.window);
        f.resize(400, 200);
        SetTag(&f, c.tag);
        f.QXChild->NotTopShow = c.notTop;
        f.QXChild->Attach();
        // The key exists from Attach onwards, before the form is shown, and ShowChild must hand
        // back that same key.
        const WId key = f.QXChild->WindowKey();
        ASSERT_NE(key, TQXChild::kNoKey);
        EXPECT_EQ(f.QXChild->ShowChild(c.showMode), key);
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(bool(f.windowFlags() & Qt::WindowStaysOnTopHint), c.onTop) << c.showMode << c.notTop;
        EXPECT_EQ(f.pos(), c.pos) << c.tag;
        // Showing it again only places it again.
        f.move(300, 300);
        f.QXChild->ShowChild(c.showMode);
        EXPECT_EQ(f.pos(), c.pos);
    }
}

TEST_F(Child, RestoreTopPutsTheRestoredWindowAtItsTop) {
    for (int restoreTop : {160, 0}) {
        TDemoListForm* f = TForm::Create<TDemoListForm>(&m.window, false);
        f->QXChild->RestoreTop = restoreTop;
        f->QXChild->ShowChild(90);
        // 70 differs from both the placed top of 90 and the RestoreTop of 160, so the final y
        // tells which rule applied. A RestoreTop of 0 means the form returns to where it was.
        f->move(50, 70);
        f->setWindowState(Qt::WindowMinimized);
        f->setWindowState(Qt::WindowNoState);
        EXPECT_EQ(f->y(), restoreTop ? restoreTop : 70) << restoreTop;
        delete f;
    }
}

TEST_F(Child, OwnShowHandlerRunsOnTheFirstShowOnly) {
    PlainForm f(&m.window);
    f.QXChild->Attach();
    // Calls plain show rather than ShowChild, so the handler must run from the show itself; the
    // hide and second show must leave the count at 1.
    f.show();
    f.hide();
    f.show();
    EXPECT_EQ(f.shows, 1);
}

TEST_F(Child, CloseIsRefusedWhileAnUntaggedDatasetIsEdited) {
    CreateDemoTable(t.Name());
    AddDemoRows(t.Name(), 1);
    PlainForm f(&m.window);
    auto* tagged = new db::DataSet(&f);
    auto* q = new TQXQuery(&f, &f);
    // The cast gives both list elements one type, which the deduced initializer list requires.
    for (db::DataSet* d : {tagged, static_cast<db::DataSet*>(q)}) {
        d->SetDatabaseName(kDatabaseName);
        d->SetSQLText("SELECT * FROM DEMO_TABLE");
        d->Open();
    }
    SetTag(tagged, 1);
    f.QXChild->Attach();
    f.QXChild->ShowChild(90);
    q->Edit();
    EXPECT_FALSE(f.close());
    EXPECT_EQ(rec->Texts(), QStringList{"必须先保存或取消新增的数据或修改后的数据"});
    q->Cancel();
    // With the edit cancelled, the dataset check passes and the refusal now comes from
    // FormCloseQuery. It adds no message, and the window key must survive a refused close.
    f.allowClose = false;  // the window's own handler is asked next
    EXPECT_FALSE(f.close());
    EXPECT_NE(f.QXChild->WindowKey(), TQXChild::kNoKey);
    f.allowClose = true;
    tagged->Edit();  // a tagged dataset does not count
    EXPECT_TRUE(f.close());
    EXPECT_EQ(f.QXChild->WindowKey(), TQXChild::kNoKey);  // the notice went once
    // Three later close attempts or checks would show up here: the single entry is the first
    // refusal, so neither the form's own veto nor the tagged dataset's edit produced a message.
    EXPECT_EQ(rec->entries.size(), 1);
}

TEST_F(Child, EnterAndArrowsMoveTheFocusAndTheKeyGoesOn) {
    PlainForm f(&m.window);
    auto* l = new QVBoxLayout(&f);
    auto* first = new TQXEdit(&f);
    auto* select = new TQXEdit(&f);
    auto* memo = new QPlainTextEdit(&f);
    auto* grid = new TQXNDBGrid(&f);
    auto* last = new TQXLComboEdit(&f);
    // Layout order matches creation order, which Qt also uses as its default tab order, so forward
    // and backward moves have one clear expected target.
    for (QWidget* w : std::initializer_list<QWidget*>{first, select, memo, grid, last}) l->addWidget(w);
    bool veto = true;
    // Captures veto by reference so that each case below can switch the answer without installing
    // a new handler.
    select->OnSelect = [&](QObject*, bool& value) { value = veto; };
    f.QXChild->Attach();
    f.show();
    f.activateWindow();
    // QApplication::focusWidget reports the focus of the active window, so the cases would be
    // meaningless before activation.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));

    struct Case {
        QWidget* from;
        int key;
        bool vetoes;
        QWidget* to;
    };
    const Case cases[] = {
        {first, Qt::Key_Return, false, select},
        {first, Qt::Key_Down, false, select},
        {select, Qt::Key_Up, false, first},
        {select, Qt::Key_Return, true, select},  // the select handler set the value
        {select, Qt::Key_Enter, false, memo},
        {memo, Qt::Key_Down, false, memo},       // arrows stay in memos and grids
        {memo, Qt::Key_Up, false, memo},
        {memo, Qt::Key_Return, false, grid},     // Enter leaves a plain memo
        {grid, Qt::Key_Down, false, grid},
        {grid, Qt::Key_Return, false, last},
        {last, Qt::Key_Up, false, grid},
    };
    for (const Case& c : cases) {
        veto = c.vetoes;
        c.from->setFocus();
        // Cleared per case so the comparison below proves exactly one delivery, including when the
        // focus stays put.
        f.keys.clear();
        KeyTo(&f, c.key);
        EXPECT_EQ(QApplication::focusWidget(), c.to) << c.from->metaObject()->className() << " key " << c.key;
        EXPECT_EQ(f.keys, QList<int>{c.key});  // the window's own handler saw it too
    }
    // The key went on to the memo it was typed into.
    EXPECT_EQ(memo->toPlainText(), "\n");

    // With moEnter alone, Down no longer moves the focus. Clearing EnterMove then stops Return as
    // well, although Options still holds moEnter.
    f.QXChild->Options = moEnter;
    first->setFocus();
    KeyTo(&f, Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), first);
    f.QXChild->EnterMove = false;
    KeyTo(&f, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), first);
}

TEST_F(Child, LookGivesColoursByTagAndTheLanguageFont) {
    // Four distinct values, so a colour applied to the wrong place shows up. The expectations
    // convert through ColorFromRef too, so they check which colour goes where, not the conversion.
    RunContext.WindowColor = 0x010203;
    RunContext.LabelColor = 0x040506;
    RunContext.EditColor = 0x070809;
    RunContext.FocusColor = 0x0A0B0C;
    for (const char* language : {"GB", "BIG5"}) {
        PlainForm f(&m.window);
        f.QXChild->Language = language;
        auto* plain = new TQXEdit(&f);
        auto* display = new TQXEdit(&f);
        SetTag(display, 3);
        auto* input = new TQXEdit(&f);
        SetTag(input, 100);
        auto* keepSize = new TQXEdit(&f);
        SetTag(keepSize, 10);
        QFont big = keepSize->font();
        big.setPointSize(20);
        keepSize->setFont(big);
        auto* label = new QLabel("x", &f);
        auto* designed = new QLabel("y", &f);
        SetTag(designed, 1);
        // Read before Attach, since a label with tag 1 must keep whatever family it had.
        const QString designedFamily = designed->font().family();
        auto* ds = new TQXDataSource(&f, &f);
        auto* q = new TQXQuery(&f, &f);
        // Deliberately different from the component's settings, to show that Attach overwrites
        // both the database name and the SQL type.
        q->SetDatabaseName("elsewhere");
        q->SqlType = urAccess;
        f.QXChild->Color = QXFun::ColorFromRef(RunContext.WindowColor);
        f.QXChild->LabelColor = QXFun::ColorFromRef(RunContext.LabelColor);
        f.QXChild->EditColor = QXFun::ColorFromRef(RunContext.EditColor);
        f.QXChild->ColorOnFocus = QXFun::ColorFromRef(RunContext.FocusColor);
        f.QXChild->Attach();

        const QColor window = QXFun::ColorFromRef(0x010203), labelColor = QXFun::ColorFromRef(0x040506),
                     edit = QXFun::ColorFromRef(0x070809), focus = QXFun::ColorFromRef(0x0A0B0C);
        // An untagged edit takes the window colour and tag 3 the label colour, focused or not. Tag
        // 100 marks the edit whose colour changes on focus.
        EXPECT_EQ(plain->Color(), window);
        EXPECT_EQ(plain->ColorOnFocus(), window);
        EXPECT_EQ(display->Color(), labelColor);
        EXPECT_EQ(display->ColorOnFocus(), labelColor);
        EXPECT_EQ(input->Color(), edit);
        EXPECT_EQ(input->ColorOnFocus(), focus);
        EXPECT_EQ(ds->BrowseColor, window);
        EXPECT_EQ(ds->EditColor, edit);
        EXPECT_EQ(q->DatabaseName(), kDatabaseName);
        EXPECT_EQ(q->SqlType, urStandard);
        const bool gb = QString(language) == "GB";
        const QString family = gb ? "宋体" : "新細明體";
        EXPECT_EQ(plain->font().family(), family);
        EXPECT_EQ(plain->font().pointSize(), gb ? 9 : 10);
        EXPECT_EQ(label->font().family(), family);
        EXPECT_EQ(designed->font().family(), designedFamily);
        EXPECT_EQ(keepSize->font().family(), family);
        // Tag 10 protects the size but not the family: the font becomes the language's, yet stays
        // at 20 points instead of 9 or 10.
        EXPECT_EQ(keepSize->font().pointSize(), 20);
    }
}

}  // namespace
