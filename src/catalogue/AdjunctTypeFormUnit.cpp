/*
 * Binds the shared type tree window to the adjunct type profile.
 */
#include "AdjunctTypeFormUnit.h"

TAdjunctTypeForm::TAdjunctTypeForm(QWidget* owner) : TTypeTreeForm(owner, TypeProfiles::Adjunct()) {}
