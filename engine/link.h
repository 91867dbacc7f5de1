// Free helpers of the serial link (the link itself is a set of TFrame members, engine/link.cpp).
#pragma once

// Position of a rate among the first six entries of baudTable (the parameter of CMD_SET_BAUD);
// BAUD_INDEX_OTHER (6) for any other rate.
short getBaudIndex(long rate);

// Waits no longer than this between two looks at the line, the keyboard and the window queue.
constexpr unsigned LINK_WAIT_SLICE_MS = 20;
