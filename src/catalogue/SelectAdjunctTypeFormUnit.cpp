/*
 * Supplies the accessory type profile's picker settings to the shared tree picker.
 */
#include "SelectAdjunctTypeFormUnit.h"

TSelectAdjunctTypeForm::TSelectAdjunctTypeForm(QWidget* owner) : TTreePickerForm(owner, TypeProfiles::Adjunct().Picker()) {}
