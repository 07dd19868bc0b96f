#include "Left.h"

#include "right/Right.h"
