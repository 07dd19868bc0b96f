#pragma once

#include "core/QXFunRecords.h"
#include "core/QXFunTrees.h"

#include <QString>

class TForm;

// What a tree picker (regions, product types, accessory types) offers the
// filter routines: its window, and the node chosen, valid after OK.
class TTreeNodePicker {
public:
    virtual ~TTreeNodePicker() = default;
    virtual TForm* PickerWindow() = 0;
    virtual QString ChosenNodeId() const = 0;
    virtual QString ChosenNodeName() const = 0;
};

// The value buttons of the search dialogs for tree columns, in the shape of
// their pop-up event: the caller creates and keeps the picker; the routine
// shows it modally. On OK Value becomes the node's name and ID the condition
// matching the node and all its descendants; on cancel both stay.
namespace QXFun {

void SelectTreeFilter(TTreeKind kind, TTreeNodePicker* picker, QString& Value, TSqlCondition& ID,
                      const QString& alias);
void SelectRegionFilter(TTreeNodePicker* picker, QString& Value, TSqlCondition& ID, const QString& alias);
void SelectEndProductTypeFilter(TTreeNodePicker* picker, QString& Value, TSqlCondition& ID, const QString& alias);
void SelectAdjunctTypeFilter(TTreeNodePicker* picker, QString& Value, TSqlCondition& ID, const QString& alias);

}  // namespace QXFun
