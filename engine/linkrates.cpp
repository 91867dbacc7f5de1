/*
 * Finds a rate's index by scanning baudTable.
 */
#include "app/globals.h"
#include "engine/link.h"
#include "pure/protocol.h"

short getBaudIndex(long rate)
{
    // Entries from BAUD_INDEX_OTHER on never match.
    for (short i = 0; i < BAUD_INDEX_OTHER; ++i)
        if (baudTable[i] == rate)
            return i;
    return BAUD_INDEX_OTHER;
}
