#pragma once

// The program's own edit, list and combo controls: a focus colour while they
// hold the focus, the user's input method carried from one text field to the
// next (figure fields name none), and an input kind that filters the keys
// typed and bounds the text. Moving between controls with Enter and the
// arrows is the per-form component's work, not theirs.
//
// One header for the whole family, in files by kind:
//   QXEditBase.h       input kinds and the key filter, entry bounds, focus colour
//   QXEditTexts.h      TQXEdit, TQXMEdit, TQXComboBox, TQXListBox
//   QXEditButtons.h    TEditButton, TButtonEditBase, TQXCustomComboEdit, TQXComboEdit
//   QXEditDataAware.h  TDBFieldLink, TDataAware, TQXDBEdit, TQXDBComboBox, TQXDBComboEdit
//   QXEditLookups.h    TLookupList, TQXDBLookupComboBox, TQXDBLookupListBox

#include "QXEditBase.h"
#include "QXEditButtons.h"
#include "QXEditDataAware.h"
#include "QXEditLookups.h"
#include "QXEditTexts.h"
