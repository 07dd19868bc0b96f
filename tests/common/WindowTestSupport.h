#pragma once

#include "framework/FormUnit.h"

#include <functional>

// Driving windows in tests.

// A key to the control that has the focus in the window (the window itself
// when none has).
void KeyTo(QWidget* window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// Runs `step` once the modal loop of `form` is running and returns the
// modal result.
int RunModal(TForm* form, const std::function<void()>& step);
