#pragma once

// Left and Right lean on each other through Left's source file: the
// circle the unit graph check must find.
struct Left {};
