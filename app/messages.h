// Message texts by id, and the mapping of programmer result codes to the texts the operator sees.
#pragma once

#include <cstdint>

#include "pure/resultmap.h"

// The one buffer that every message fetch overwrites. A caller that needs two texts at once copies
// the first before it fetches the second.
extern char msgBuffer[MSG_TEXT_SIZE];

// The text of message id from the program's string table: a pointer into msgBuffer, or to a static
// empty text when the id has no text. Valid until the next call. TFrame::getMsg is this function.
const char* loadMsg(int id);
