/*
 * Opens the shared tree picker on the product type profile.
 */
#include "SelectEndproductTypeFormUnit.h"

TSelectEndproductTypeForm::TSelectEndproductTypeForm(QWidget* owner) : TTreePickerForm(owner, TypeProfiles::Endproduct().Picker()) {}
