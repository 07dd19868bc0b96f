/*
 * Checks the dialogs that let a user pick a product or adjunct type from a tree, and the search
 * filters built on them. The same tests run for each type profile, with the fixture creating the
 * matching picker over one small tree. Most tests show the dialog modally and act inside it; they
 * then check the modal result, the chosen node and the messages. The picker is kept between
 * showings, so several checks concern what it remembers and when it reads the table.
 */
#include "CatalogueTestSupport.h"

#include "catalogue/CatalogueServices.h"
#include "catalogue/SelectAdjunctTypeFormUnit.h"
#include "catalogue/SelectEndproductTypeFormUnit.h"
#include "framework/trees/QXTreeViewUnit.h"
#include "framework/trees/TreeFilterUnit.h"

#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace {

class TypePicker : public CatalogueTest, public ::testing::WithParamInterface<const TTypeProfile*> {
protected:
    // Builds G001 with T1 and T2 below it, and a chain T1, T11, T111, T1111. T2 is inserted before
    // T1 although its order number is higher, so a correct display order shows that the number
    // counts, not the insertion. The picker is made last, once the types exist.
    TypePicker() {
        for (const auto& [id, prior, name, order] :
             std::initializer_list<std::tuple<const char*, const char*, const char*, int>>{
                 {"T2", "G001", "乙类", 2}, {"T1", "G001", "甲类", 1}, {"T11", "T1", "甲一", 1},
                 {"T111", "T11", "甲一一", 1}, {"T1111", "T111", "甲一一一", 1}})
            AddType(P(), id, prior, QString::fromUtf8(name), order);
        Remake();
    }
    const TTypeProfile& P() const { return *GetParam(); }
    // Compares addresses, so it works only while the parameters point at the shared profile
    // objects and not at copies.
    bool Product() const { return &P() == &TypeProfiles::Endproduct(); }
    // A new picker kept with the owner window, as the lists keep theirs.
    void Remake() {
        // The window becomes a child of owner, which deletes it. A second call leaves the earlier
        // window to owner and just repoints picker and form, so item pointers from the old tree
        // must not be used with the new one.
        picker = Product() ? CreateEndproductTypePicker(&owner) : CreateAdjunctTypePicker(&owner);
        form = static_cast<TTreePickerForm*>(picker->PickerWindow());
    }
    QTreeWidgetItem* Node(const QString& id) { return FindNode(form->QXTreeView, id); }
    // Shows the picker modally and runs `step` inside.
    int Show(const std::function<void()>& step) { return RunModal(form, step); }

    QWidget owner;
    TTreeNodePicker* picker = nullptr;
    TTreePickerForm* form = nullptr;
};

}  // namespace

TEST_P(TypePicker, OpensOnTheTopNodeWhichIsNoChoice) {
    EXPECT_EQ(form->windowTitle(), P().PickerCaption);
    EXPECT_EQ(form->objectName(), P().PickerName);
    EXPECT_EQ(form->parentWidget(), &owner);
    // Equal minimum and maximum sizes mean the user cannot resize the dialog.
    EXPECT_EQ(form->minimumSize(), form->maximumSize());
    QTreeWidgetItem* top = form->QXTreeView->topLevelItem(0);
    ASSERT_TRUE(top);
    EXPECT_EQ(top->text(0), P().TypeWord);
    EXPECT_EQ(ChildCaptions(top), (QStringList{"甲类", "乙类"}));
    EXPECT_EQ(picker->ChosenNodeId(), "G001");
    EXPECT_EQ(picker->ChosenNodeName(), P().TypeWord);
    // OK and a double-click on the top node are refused; the picker stays.
    const int result = Show([&] {
        form->Button_ok->click();
        // Emits the tree's signal directly, which reaches the same handler as a real double-click
        // without needing mouse coordinates.
        emit form->QXTreeView->itemDoubleClicked(top, 0);
        EXPECT_TRUE(form->isVisible());
        form->Button_Close->click();
    });
    EXPECT_EQ(result, mrCancel);
    // One refusal for OK and one for the double-click.
    EXPECT_EQ(rec->Texts(), (QStringList{P().PickerRefusal, P().PickerRefusal}));
}

TEST_P(TypePicker, ChoosesAFourthLevelTypeAndShowsTheChoiceAgainWithoutReading) {
    const int result = Show([&] {
        // Opened level by level from the top, because a branch gets its child items when it is
        // expanded; T1111 has no item to select until T111 is open.
        for (const char* id : {"T1", "T11", "T111"}) Node(id)->setExpanded(true);
        SelectNode(form->QXTreeView, "T1111");
        emit form->QXTreeView->itemDoubleClicked(Node("T1111"), 0);
    });
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(picker->ChosenNodeId(), "T1111");
    EXPECT_EQ(picker->ChosenNodeName(), "甲一一一");
    // The two pickers answer in different terms: the product one gives the type's id, the adjunct
    // one its name.
    if (Product()) EXPECT_EQ(static_cast<TSelectEndproductTypeForm*>(form)->TypeId(), "T1111");
    else EXPECT_EQ(static_cast<TSelectAdjunctTypeForm*>(form)->TypeName(), "甲一一一");
    // The second showing keeps tree and selection and reads nothing.
    log.Clear();
    EXPECT_EQ(Show([&] {
                  EXPECT_EQ(form->QXTreeView->currentItem(), Node("T1111"));
                  form->Button_ok->click();
              }),
              mrOk);
    EXPECT_EQ(picker->ChosenNodeId(), "T1111");
    EXPECT_EQ(log.Count(P().Table), 0) << log.Naming(P().Table).join('\n').toStdString();
    // Close keeps what the selection last set.
    EXPECT_EQ(Show([&] {
                  SelectNode(form->QXTreeView, "T2");
                  form->Button_Close->click();
              }),
              mrCancel);
    // The chosen node follows the selection even when the dialog is closed without OK. A caller
    // must therefore test the modal result before it uses the choice.
    EXPECT_EQ(picker->ChosenNodeName(), "乙类");
}

TEST_P(TypePicker, ATypeAddedBelowALoadedBranchShowsOnlyInANewPicker) {
    // Expanding loads T1's children now, so T12, added afterwards, stays out of this picker.
    Node("T1")->setExpanded(true);
    AddType(P(), "T12", "T1", "甲二", 2);
    AddType(P(), "T21", "T2", "乙一", 1);
    EXPECT_EQ(ChildCaptions(Node("T1")), QStringList{"甲一"});
    // A branch first opened later reads it.
    EXPECT_TRUE(TQXTreeView::NotLoaded(Node("T2")) || Node("T2")->childCount() == 0);
    Remake();
    Node("T1")->setExpanded(true);
    EXPECT_EQ(ChildCaptions(Node("T1")), (QStringList{"甲一", "甲二"}));
}

TEST_P(TypePicker, TheSearchFilterTakesTheChosenTypeAndItsDescendants) {
    QString value;
    TSqlCondition id;
    // Both functions share one signature, so the rest of the test does not depend on the profile.
    auto filter = Product() ? &QXFun::SelectEndProductTypeFilter : &QXFun::SelectAdjunctTypeFilter;
    // Closed: neither changes.
    QTimer::singleShot(0, form, [&] { form->Button_Close->click(); });
    filter(picker, value, id, QString());
    EXPECT_TRUE(value.isEmpty());
    EXPECT_TRUE(id.text.isEmpty());
    QTimer::singleShot(0, form, [&] {
        Node("T1")->setExpanded(true);
        SelectNode(form->QXTreeView, "T11");
        form->Button_ok->click();
    });
    filter(picker, value, id, QStringLiteral("B"));
    EXPECT_EQ(value, "甲一");
    EXPECT_TRUE(id.text.contains(P().IdColumn)) << id.text.toStdString();
    // The condition binds T11 and reaches down to T1111, two levels below it, but leaves out the
    // parent T1.
    EXPECT_TRUE(id.params.contains(QVariant("T11"))) << id.text.toStdString();
    EXPECT_TRUE(id.params.contains(QVariant("T1111"))) << id.text.toStdString();
    EXPECT_FALSE(id.params.contains(QVariant("T1"))) << id.text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Profiles, TypePicker, ::testing::ValuesIn(kTypeProfiles), ProfileName);
