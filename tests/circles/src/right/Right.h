/*
 * Right holds a Left by value, so its full definition is needed.
 */
#pragma once

#include "left/Left.h"

struct Right {
    Left left;
};
