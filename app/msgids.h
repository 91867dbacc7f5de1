// The ids of the texts the code names (defined once, with the string table, in resources/msgids.h)
// and the kinds of the message box.
#pragma once

#include "resources/msgids.h"

// Message box kinds: icon and caption of the message dialog.
constexpr int KIND_WARNING = 1;
constexpr int KIND_QUESTION = 2;
constexpr int KIND_INFORMATION = 3;

