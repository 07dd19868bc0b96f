/*
 * Lets a search dialog pick a tree node: one routine shows the picker modally and turns the chosen
 * node into a text and an SQL condition, and three thin wrappers fix the tree kind.
 */
#include "TreeFilterUnit.h"

#include "framework/forms/FormUnit.h"

#include "core/QXFun.h"

namespace QXFun {

void SelectTreeFilter(TTreeKind kind, TTreeNodePicker* picker, QString& Value, TSqlCondition& ID,
                      const QString& alias) {
    if (!picker || !picker->PickerWindow()) return;
    ForceFocus(picker->PickerWindow());
    if (picker->PickerWindow()->ShowModal() != mrOk) return;
    const QString id = picker->ChosenNodeId();
    const QString name = picker->ChosenNodeName();
    // Both values are read and the condition is built before Value changes, so if
    // GetTreeNodeAndSubIds throws, the caller's pair stays unchanged.
    ID = GetTreeNodeAndSubIds(kind, id, alias);
    Value = name;
}

void SelectRegionFilter(TTreeNodePicker* picker, QString& Value, TSqlCondition& ID, const QString& alias) {
    SelectTreeFilter(TTreeKind::Region, picker, Value, ID, alias);
}
void SelectEndProductTypeFilter(TTreeNodePicker* picker, QString& Value, TSqlCondition& ID, const QString& alias) {
    SelectTreeFilter(TTreeKind::EndProductType, picker, Value, ID, alias);
}
void SelectAdjunctTypeFilter(TTreeNodePicker* picker, QString& Value, TSqlCondition& ID, const QString& alias) {
    SelectTreeFilter(TTreeKind::AdjunctType, picker, Value, ID, alias);
}

}  // namespace QXFun
