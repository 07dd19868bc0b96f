/*
 * Supplies the product type profile to the shared type tree window.
 */
#include "EndproductTypeFormUnit.h"

TEndproductTypeForm::TEndproductTypeForm(QWidget* owner) : TTypeTreeForm(owner, TypeProfiles::Endproduct()) {}
