// Message texts by id and the result-code mapping.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>

#include "app/messages.h"
#include "platform/resource.h"
#include "resources/modules.h"

namespace {

// Test texts: the real ones where values are filled in, "text <id>" for the rest. Handed out
// through one shared buffer, like the program's own message fetch, so that a caller that keeps a
// pointer across two fetches shows the wrong text.
const std::map<int, std::string>& testTexts()
{
    // Built once, on the first call. The two verify formats differ in the width of the data: 4115
    // prints eight digits for a whole word, 4135 four for the low half.
    static const std::map<int, std::string> texts = {
        {3071, "HIGH"},
        {3072, "LOW"},
        {4114, "Program FAILED at Address %04X"},
        {4115, "Device FAILED to Verify, Addr=%04X Data=%08lX"},
        {4135, "Device FAILED to Verify, Addr=%04X Data=%04lX"},
        {4173, "Unknown error 42 occurred"},
        {4200, "Unknown Error '%02X' Occurred, Aborting Operation."},
        {4500, "Reset Polarity is %s.\nReset Polarity FAILED to Verify."},
    };
    return texts;
}

char sharedBuffer[128];

const char* testMsg(int id)
{
    auto it = testTexts().find(id);
    std::string text = it != testTexts().end() ? it->second : "text " + std::to_string(id);
    // text is destroyed on return, so its characters must be copied out; anything past 127 is cut.
    snprintf(sharedBuffer, sizeof sharedBuffer, "%s", text.c_str());
    return sharedBuffer;
}

// The defaults describe manual operation: a verify without result bytes, on a device that is not a
// PLD, with no abort under way. Tests name only what they change, and the texts come from testMsg,
// so no resource module is needed.
ResultDecision decide(short code, short kind = OP_VERIFY, const unsigned char* bytes = nullptr,
                      bool isPld = false, bool handlerMode = false, bool aborting = false)
{
    return decideResult(code, kind, bytes, isPld, handlerMode, aborting, testMsg);
}

// Every code with a text of its own (code 1 aside) and the text it shows, as the result table
// quotes it.
struct CodeCase {
    short code;
    const char* text;
};
// Codes 10 and 11 are left out because their texts need values from the result bytes. Codes 65 to
// 68 do have texts, which quote the code in hexadecimal (65 is 41), so they must not be taken for
// unknown codes, which abort.
const CodeCase CODE_CASES[] = {
    {2, "Intel Line Checksum Error"},
    {3, "Non Hex Data"},
    {4, "File Address Error"},
    {5, "Format Error"},
    {7, "Illegal Address"},
    {8, "Programmer Incompatible with Algorithm."},
    {9, "Design File NOT Compatible with Device."},
    {12, "Device FAILED Blank Check, Cannot Reprogram Device"},
    {13, "Device Not Blank, Reset Polarity LOW"},
    {14, "Device FAILED to Secure"},
    {15, "Fatal ERROR Occurred, Aborting Programming"},
    {16, "Program FAILED, Illegal Bit Detected"},
    {17, "Invalid Device ID, Check Device"},
    {19, "Reset FAILED to Program"},
    {20, "Device FAILED Low Vcc Verify"},
    {21, "Device FAILED High Vcc Verify"},
    {22, "Incorrect Adapter for Programming Algorithm, Please Select Approriate Adapter."},
    {23, "Invalid Manufacturer's Code, Check Device"},
    {24, "Invalid Device Product Code, Check Device"},
    {25, "Device Secured"},
    {39, "No Device in Socket"},
    {40, "Over Current Condition, Check Device"},
    {41, "Device is Blank, Cannot Secure"},
    {48, "Device is Blank, Cannot Program Reset Polarity Low"},
    {49, "Operation Aborted, Device is Blank"},
    {50, "No Adapter Present, Please Insert Appropriate Adapter."},
    {51, "Programming Accomplished, Reset Polarity LOW and CANNOT be Changed."},
    {52, "Jedec file download error"},
    {53, "Jedec fuse count error"},
    {54, "Jedec pin count error"},
    {55, "Jedec file checksum error"},
    {56, "Device FAILED Blank Check"},
    {57, "Device FAILED to Erase"},
    {64, "Device is WRITE Secured"},
    {65, "Unknown error 41 occurred"},
    {66, "Unknown error 42 occurred"},
    {67, "Unknown error 43 occurred"},
    {68, "Unknown error 44 occurred"},
};

TEST(ResultMapping, EveryCodeWithATextShowsItAndDoesNotAbort)
{
    // loadMsg reads from the installed module, so this must come before the first decision that
    // uses it.
    platform::res::setModule(&sorvikwResources());
    for (const CodeCase& c : CODE_CASES) {
        SCOPED_TRACE(c.code);
        ResultDecision d = decideResult(c.code, OP_VERIFY, nullptr, false, false, false, loadMsg);
        EXPECT_STREQ(d.text, c.text);
        EXPECT_TRUE(d.prompt);
        EXPECT_FALSE(d.abort);
        EXPECT_FALSE(d.ignored);
    }
    // The module setting is process-wide; clearing it keeps the texts from leaking into later
    // tests.
    platform::res::setModule(nullptr);
}

TEST(ResultMapping, EveryOtherByteCodeIsUnknownAndAborts)
{
    // Codes 1, 10 and 11 have handling of their own that is tested elsewhere.
    // RESULT_POLARITY_MISMATCH is not in this set, so the loop holds only while that constant lies
    // outside 1 to 255.
    std::set<int> known = {1, 10, 11};
    for (const CodeCase& c : CODE_CASES)
        known.insert(c.code);
    for (int code = 1; code <= 255; ++code) {
        if (known.count(code))
            continue;
        SCOPED_TRACE(code);
        ResultDecision d = decide(static_cast<short>(code));
        // Formatted independently of the mapping, with at least two digits: code 6 must show as
        // '06' and code 18 as '12'.
        char expected[128];
        snprintf(expected, sizeof expected, "Unknown Error '%02X' Occurred, Aborting Operation.", code);
        EXPECT_EQ(d.messageId, 4200);
        EXPECT_STREQ(d.text, expected);
        EXPECT_TRUE(d.prompt);
        EXPECT_TRUE(d.abort);
    }
}

TEST(ResultMapping, CodeOneNamesTheOperation)
{
    struct Case {
        short kind;
        int id;
        bool abort;
    };
    // Code 1 is a general failure, so the message follows from the operation kind alone. A new
    // kind needs its own text here, or it ends up as an unknown code and aborts.
    const Case cases[] = {
        {OP_PROGRAM, 4103, false}, {OP_VERIFY, 4104, false},   {OP_CHECKSUM, 4102, false},
        {OP_BLANK_CHECK, 4105, false}, {OP_LOAD, 4106, false}, {OP_SIGNATURE, 4100, false},
        {OP_DOWNLOAD, 4101, false}, {OP_SECURE, 4134, false},
        {5, 4200, true},  // a kind that does not exist has no text: handled as an unknown code
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        ResultDecision d = decide(1, c.kind);
        EXPECT_EQ(d.messageId, c.id);
        EXPECT_EQ(d.abort, c.abort);
    }
    // The number shown is the result code 1, not the kind 5 that had no text.
    EXPECT_STREQ(decide(1, 5).text, "Unknown Error '01' Occurred, Aborting Operation.");
}

TEST(ResultMapping, ValuesFromTheResultBytes)
{
    // Bytes 0 and 1 are the address, low byte first: 0x00, 0x10 gives 1000. Bytes 2 to 5 are the
    // data, also low byte first: 0x12, 0x34, 0x56, 0x78 gives 78563412. Byte 6 is the reset
    // polarity.
    const unsigned char verifyBytes[RESULT_BYTES_SIZE] = {0x00, 0x10, 0x12, 0x34, 0x56, 0x78, 0};
    // Only the address is given; the language sets the remaining bytes to zero.
    const unsigned char programBytes[RESULT_BYTES_SIZE] = {0x34, 0x12};
    const unsigned char high[RESULT_BYTES_SIZE] = {0, 0, 0, 0, 0, 0, 1};
    const unsigned char low[RESULT_BYTES_SIZE] = {0, 0, 0, 0, 0, 0, 0};
    // Tells a comparison with 1 from a test for non-zero: only 1 reads as HIGH, so 2 must give
    // LOW.
    const unsigned char two[RESULT_BYTES_SIZE] = {0, 0, 0, 0, 0, 0, 2};
    struct Case {
        const char* name;
        short code;
        const unsigned char* bytes;
        bool isPld;
        const char* text;
    };
    // isPld selects the short verify format and keeps the low 16 bits, so the same bytes give 3412
    // in place of 78563412.
    const Case cases[] = {
        {"ProgramAddress", 10, programBytes, false, "Program FAILED at Address 1234"},
        {"VerifySerialPromWholeWord", 11, verifyBytes, false, "Device FAILED to Verify, Addr=1000 Data=78563412"},
        {"VerifyPldLowHalf", 11, verifyBytes, true, "Device FAILED to Verify, Addr=1000 Data=3412"},
        {"PolarityHigh", RESULT_POLARITY_MISMATCH, high, false, "Reset Polarity is HIGH.\nReset Polarity FAILED to Verify."},
        {"PolarityLow", RESULT_POLARITY_MISMATCH, low, false, "Reset Polarity is LOW.\nReset Polarity FAILED to Verify."},
        {"PolarityTwoIsLow", RESULT_POLARITY_MISMATCH, two, false, "Reset Polarity is LOW.\nReset Polarity FAILED to Verify."},
        // Without result bytes no figures are made up: the plain failure text.
        {"ProgramNoBytes", 10, nullptr, false, "text 4103"},
        {"VerifyNoBytes", 11, nullptr, true, "text 4104"},
        {"PolarityNoBytes", RESULT_POLARITY_MISMATCH, nullptr, false, "text 4104"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The kind is OP_VERIFY throughout, yet code 10 without bytes gives 4103, the program
        // failure. That fallback follows the code, not the kind.
        ResultDecision d = decide(c.code, OP_VERIFY, c.bytes, c.isPld);
        EXPECT_STREQ(d.text, c.text);
        EXPECT_FALSE(d.abort);
    }
}

TEST(ResultMapping, UnknownCodeIsShownAsItsSixteenBits)
{
    // Decimal 18 is hexadecimal 12. The two digits of the format are a minimum, so larger codes
    // print in full.
    EXPECT_STREQ(decide(18).text, "Unknown Error '12' Occurred, Aborting Operation.");
    EXPECT_STREQ(decide(0x1234).text, "Unknown Error '1234' Occurred, Aborting Operation.");
    // As 16 bits, -802 is 65536 - 802 = 64734, or FCDE. Passed on as a sign-extended int it would
    // print FFFFFCDE.
    EXPECT_STREQ(decide(-802).text, "Unknown Error 'FCDE' Occurred, Aborting Operation.");
    // Decimal 66 is hexadecimal 42 and has a text of its own, so despite the similar wording it is
    // a known code and does not abort.
    EXPECT_STREQ(decide(66).text, "Unknown error 42 occurred");
    EXPECT_FALSE(decide(66).abort);
}

TEST(ResultMapping, ModesDecideWhatIsShown)
{
    struct Case {
        const char* name;
        short code;
        // The two modes act differently: handlerMode only suppresses the prompt, while aborting
        // makes the whole result ignored.
        bool handlerMode, aborting;
        bool ignored, prompt, abort;
    };
    // An abort under way wins over everything else, so an unknown code arriving then does not
    // start a second abort. In handler mode nobody is prompted, but an unknown code must still
    // stop the operation.
    const Case cases[] = {
        {"ManualKnown", 2, false, false, false, true, false},
        {"ManualUnknown", 18, false, false, false, true, true},
        {"HandlerKnownShowsNothing", 2, true, false, false, false, false},
        {"HandlerUnknownStillAborts", 18, true, false, false, false, true},
        {"AbortUnderWayKnown", 2, false, true, true, false, false},
        {"AbortUnderWayUnknown", 18, false, true, true, false, false},
        {"AbortUnderWayHandler", 18, true, true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResultDecision d = decide(c.code, OP_VERIFY, nullptr, false, c.handlerMode, c.aborting);
        EXPECT_EQ(d.ignored, c.ignored);
        EXPECT_EQ(d.prompt, c.prompt);
        EXPECT_EQ(d.abort, c.abort);
    }
}

// The program's own message fetch over an installed string table.
class MessageTexts : public testing::Test {
protected:
    void SetUp() override
    {
        // The entries cover the edges of the fetch: 4001 exists but is empty, 4002 fills the 127
        // characters exactly, and 4003 runs 8 characters past them.
        module_.strings[3000] = "Dovrel Sorvik Programmer";
        module_.strings[8000] = "4.30";
        module_.strings[4001] = "";
        module_.strings[4002] = std::string(127, 'a');
        module_.strings[4003] = std::string(127, 'b') + "cut here";
        platform::res::setModule(&module_);
    }
    // Runs before module_ is destroyed, so the installed pointer never outlives the module.
    void TearDown() override { platform::res::setModule(nullptr); }

    platform::res::ResourceModule module_;
};

TEST_F(MessageTexts, TextsByIdThroughTheSharedBuffer)
{
    const char* first = loadMsg(3000);
    EXPECT_STREQ(first, "Dovrel Sorvik Programmer");
    // EXPECT_EQ on two character pointers compares addresses, which is the point here; the texts
    // are compared with EXPECT_STREQ.
    EXPECT_EQ(first, msgBuffer);
    const char* second = loadMsg(8000);
    EXPECT_EQ(second, first);  // one buffer: the first pointer now shows the second text
    EXPECT_STREQ(first, "4.30");
}

TEST_F(MessageTexts, MissingOrEmptyTextIsEmptyAndLeavesTheBuffer)
{
    // Puts a known text into the buffer first, so the loop can tell whether a failed fetch touched
    // it.
    loadMsg(8000);
    // One id with an empty text, one that is not in the table, and a negative one: all three must
    // behave alike.
    for (int id : {4001, 4999, -1}) {
        SCOPED_TRACE(id);
        const char* t = loadMsg(id);
        EXPECT_STREQ(t, "");
        // The empty result is a separate string, so a text fetched earlier stays readable after a
        // failed fetch.
        EXPECT_NE(t, msgBuffer);
        EXPECT_STREQ(msgBuffer, "4.30");
    }
}

TEST_F(MessageTexts, LongTextsAreCutTo127)
{
    // At exactly 127 characters nothing may be lost; the 135 of the next text come back without
    // "cut here".
    EXPECT_EQ(strlen(loadMsg(4002)), 127u);
    EXPECT_EQ(std::string(loadMsg(4003)), std::string(127, 'b'));
}

TEST_F(MessageTexts, MappingUsesTheProgramTexts)
{
    // Added after SetUp installed the module and still found, because the platform was given the
    // address of module_.
    module_.strings[4200] = "Unknown Error '%02X' Occurred, Aborting Operation.";
    module_.strings[4500] = "Reset Polarity is %s.\nReset Polarity FAILED to Verify.";
    module_.strings[3071] = "HIGH";
    module_.strings[3072] = "LOW";
    const unsigned char high[RESULT_BYTES_SIZE] = {0, 0, 0, 0, 0, 0, 1};
    EXPECT_STREQ(decideResult(18, OP_VERIFY, nullptr, false, false, false, loadMsg).text,
                 "Unknown Error '12' Occurred, Aborting Operation.");
    // This message needs two fetches, the format 4500 and the word 3071, through the one buffer of
    // loadMsg. The mapping has to save the first text before fetching the second, or it would
    // format with the wrong one.
    EXPECT_STREQ(decideResult(RESULT_POLARITY_MISMATCH, OP_VERIFY, high, false, false, false, loadMsg).text,
                 "Reset Polarity is HIGH.\nReset Polarity FAILED to Verify.");
    // A code whose message has no text prompts with an empty text.
    EXPECT_STREQ(decideResult(2, OP_VERIFY, nullptr, false, false, false, loadMsg).text, "");
}

// The program's own string table: its formats take the values the mapping hands them.
TEST(ResultMappingTexts, ProgramStringTable)
{
    platform::res::setModule(&sorvikwResources());
    // One set of bytes serves all rows: address 1000, data 78563412 and polarity 1, hence HIGH.
    // Rows whose text takes no values must come out unchanged by them.
    const unsigned char verifyBytes[RESULT_BYTES_SIZE] = {0x00, 0x10, 0x12, 0x34, 0x56, 0x78, 1};
    struct Case {
        short code;
        short kind;
        bool isPld;
        const char* text;
    };
    // The expected texts are written out in full, so a change to a format in the string table,
    // such as its digit count or a missing place for a value, shows up here and not in the tests
    // that use testMsg.
    const Case cases[] = {
        {1, OP_SIGNATURE, false, "Device FAILED Signature String Operation"},
        {1, OP_SECURE, true, "Device FAILED to Secure"},
        {10, OP_PROGRAM, false, "Program FAILED at Address 1000"},
        {11, OP_VERIFY, false, "Device FAILED to Verify, Addr=1000 Data=78563412"},
        {11, OP_VERIFY, true, "Device FAILED to Verify, Addr=1000 Data=3412"},
        {18, OP_VERIFY, false, "Unknown Error '12' Occurred, Aborting Operation."},
        {22, OP_PROGRAM, false, "Incorrect Adapter for Programming Algorithm, Please Select Approriate Adapter."},
        {66, OP_VERIFY, false, "Unknown error 42 occurred"},
        {RESULT_POLARITY_MISMATCH, OP_VERIFY, false, "Reset Polarity is HIGH.\nReset Polarity FAILED to Verify."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Compared within the same statement, before the next row fetches its text through the
        // shared buffer.
        EXPECT_STREQ(decideResult(c.code, c.kind, verifyBytes, c.isPld, false, false, loadMsg).text, c.text);
    }
    platform::res::setModule(nullptr);
}

}  // namespace
