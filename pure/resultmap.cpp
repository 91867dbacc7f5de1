// Result codes to message ids and the decision of what the operator is shown.
#include "pure/resultmap.h"

#include "pure/textutil.h"
#include "resources/msgids.h"

namespace {

// The text source of a caller that has none: every text is empty.
const char* noText(int) { return ""; }

// Codes with a text of their own, except 1 (by kind), 10, 11 and 4096 (values), handled apart.
struct CodeText {
    short code;
    int id;
};
constexpr CodeText CODE_TEXTS[] = {
    {2, 4107},  {3, 4108},  {4, 4109},  {5, 4110},  {7, 4111},  {8, 4112},  {9, 4113},
    {12, 4116}, {13, 4117}, {14, 4134}, {15, 4118}, {16, 4138}, {17, 4119}, {19, 4120},
    {20, 4121}, {21, 4122}, {22, 4123}, {23, 4124}, {24, 4125}, {25, 4126}, {39, 4127},
    {40, 4128}, {41, 4150}, {48, 4151}, {49, 4152}, {50, 4153}, {51, 4154}, {52, 4155},
    {53, 4156}, {54, 4157}, {55, 4158}, {56, 4159}, {57, 4170}, {64, 4171}, {65, 4172},
    {66, 4173}, {67, 4174}, {68, 4175},
};


// Code 1 names the failed operation. A secure command has no text of its own for it; "Device FAILED
// to Secure" says what happened.
int failureTextByKind(short kind)
{
    switch (kind) {
    case OP_PROGRAM: return 4103;
    case OP_VERIFY: return 4104;
    case OP_CHECKSUM: return 4102;
    case OP_BLANK_CHECK: return 4105;
    case OP_LOAD: return 4106;
    case OP_SIGNATURE: return 4100;
    case OP_DOWNLOAD: return 4101;
    case OP_SECURE: return 4134;
    default: return 0;
    }
}

unsigned address(const unsigned char* b)
{
    return static_cast<unsigned>(b[0]) | static_cast<unsigned>(b[1]) << 8;
}

unsigned long dataWord(const unsigned char* b)
{
    return static_cast<unsigned long>(b[2]) | static_cast<unsigned long>(b[3]) << 8 |
           static_cast<unsigned long>(b[4]) << 16 | static_cast<unsigned long>(b[5]) << 24;
}

}  // namespace

int resultMessageId(short code, short kind, bool isPld, bool hasBytes, bool* known)
{
    bool k = true;
    int id = 0;
    switch (code) {
    case 1:
        id = failureTextByKind(kind);
        break;
    // Without result bytes the values are unknown: say what failed, without made-up figures.
    case 10:
        id = hasBytes ? MSG_PROGRAM_FAILED_AT : MSG_PROGRAM_FAILED;
        break;
    case 11:
        id = !hasBytes ? MSG_VERIFY_FAILED : isPld ? MSG_VERIFY_FAILED_PLD : MSG_VERIFY_FAILED_SPROM;
        break;
    case RESULT_POLARITY_MISMATCH:
        id = hasBytes ? MSG_POLARITY_MISMATCH : MSG_VERIFY_FAILED;
        break;
    default:
        for (const CodeText& c : CODE_TEXTS)
            if (c.code == code)
                id = c.id;
        break;
    }
    if (id == 0) {
        id = MSG_UNKNOWN_RESULT;
        k = false;
    }
    if (known != nullptr)
        *known = k;
    return id;
}

ResultDecision decideResult(short code, short kind, const unsigned char* bytes, bool isPld,
                            bool handlerMode, bool aborting, MsgSource msg)
{
    ResultDecision d;
    if (aborting) {
        d.ignored = true;
        return d;
    }
    if (msg == nullptr)
        msg = noText;
    bool known = false;
    d.messageId = resultMessageId(code, kind, isPld, bytes != nullptr, &known);
    switch (d.messageId) {
    case MSG_UNKNOWN_RESULT:
        // The code as the 16-bit number it is.
        formatText(d.text, msg(d.messageId), static_cast<unsigned>(static_cast<uint16_t>(code)));
        break;
    case MSG_PROGRAM_FAILED_AT:
        formatText(d.text, msg(d.messageId), address(bytes));
        break;
    case MSG_VERIFY_FAILED_SPROM:
        formatText(d.text, msg(d.messageId), address(bytes), dataWord(bytes));
        break;
    case MSG_VERIFY_FAILED_PLD:
        formatText(d.text, msg(d.messageId), address(bytes), dataWord(bytes) & 0xFFFFul);
        break;
    case MSG_POLARITY_MISMATCH: {
        // Both texts come through the one message buffer: keep the format before fetching the word.
        char format[MSG_TEXT_SIZE];
        copyText(format, msg(d.messageId));
        formatText(d.text, format, msg(bytes[6] == 1 ? MSG_POLARITY_HIGH : MSG_POLARITY_LOW));
        break;
    }
    default:
        copyText(d.text, msg(d.messageId));
        break;
    }
    d.prompt = !handlerMode;
    d.abort = !known;
    return d;
}
