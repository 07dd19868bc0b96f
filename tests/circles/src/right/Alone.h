#pragma once

// Leans on Right without being leaned on: no part of the circle.
#include "Right.h"
