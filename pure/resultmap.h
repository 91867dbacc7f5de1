// The mapping of programmer result codes to the texts the operator sees, decided without any window:
// the frame's errorHandler acts on the decision (beep, prompt, abort flag).
#pragma once

#include <cstdint>

// What was being done when a result code arrived (the kind argument of TFrame::errorHandler).
constexpr short OP_PROGRAM = 0;
constexpr short OP_VERIFY = 1;
constexpr short OP_CHECKSUM = 2;
constexpr short OP_BLANK_CHECK = 3;
constexpr short OP_LOAD = 4;
constexpr short OP_SIGNATURE = 6;
constexpr short OP_DOWNLOAD = 8;
constexpr short OP_SECURE = 64;

// Result codes that the mapping itself names: success, and the one code the host makes itself when
// the reset polarity read back differs from the chosen one.
constexpr short RESULT_OK = 0;
constexpr short RESULT_POLARITY_MISMATCH = 0x1000;

// Size of the text of one message with its NUL: longer texts come back cut to 127 characters.
constexpr int MSG_TEXT_SIZE = 128;

// Fetches a message text by id; the result is valid at least until the next call of the same source.
using MsgSource = const char* (*)(int id);

// Number of result bytes a caller hands with a code: the ErrorPayload of program and verify. Callers
// that have fewer pass a zero-filled buffer of this size, or null when they have none.
constexpr int RESULT_BYTES_SIZE = 7;

// What errorHandler does with one result code, decided without any window.
struct ResultDecision {
    bool ignored = false;    // an abort is already under way: nothing at all happens
    bool prompt = false;     // beep, then the warning prompt with abort on Cancel
    bool abort = false;      // abortFlag is set after the prompt (a code without a text of its own)
    int messageId = 0;       // the message chosen for the code (0 when none)
    char text[MSG_TEXT_SIZE] = {};  // the prompt's text, values filled in
};

// The decision for a result code. bytes is null or points to RESULT_BYTES_SIZE result bytes: address
// (bytes 0-1), data word (2-5), both low byte first, reset polarity read back (6, 1 = HIGH). msg gives
// the texts (null: every text is empty).
ResultDecision decideResult(short code, short kind, const unsigned char* bytes, bool isPld,
                            bool handlerMode, bool aborting, MsgSource msg);

// The message of a code (under a kind, for code 1) and whether the code has a text of its own;
// 4200 for codes that have none.
int resultMessageId(short code, short kind, bool isPld, bool hasBytes, bool* known);
