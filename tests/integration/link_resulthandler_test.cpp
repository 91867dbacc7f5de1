// The result handler on the running frame: what the operator sees and hears for a programmer's
// result code, and what becomes of the abort flag, in manual mode, during an abort and in
// part-handler mode.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/frame.h"
#include "link_bench.h"
#include "platform/system.h"
#include "pure/resultmap.h"

namespace {

using namespace linktest;
using Shown = std::vector<std::pair<std::string, std::string>>;

}  // namespace

TEST(ResultHandler, PromptBeepAndAbortByModeAndAnswer)
{
    const unsigned char verifyBytes[7] = {0x00, 0x10, 0x12, 0x34, 0x56, 0x78, 1};
    struct Case {
        const char* name;
        short code;
        short handlerMode;
        short abortBefore;
        int answer;  // the operator's button, 0 when no prompt comes
        Shown shown;
        int beeps;
        short abortAfter;
    } cases[] = {
        {"a text, OK", 11, 0, 0, IDOK, {{"Warning", "Device FAILED to Verify, Addr=1000 Data=78563412"}}, 1, 0},
        {"a text, Cancel aborts", 22, 0, 0, IDCANCEL,
         {{"Warning", "Incorrect Adapter for Programming Algorithm, Please Select Approriate Adapter."}}, 1, 1},
        {"no text of its own: shown, then aborts", 18, 0, 0, IDOK,
         {{"Warning", "Unknown Error '12' Occurred, Aborting Operation."}}, 1, 1},
        {"during an abort nothing", 11, 0, 1, 0, {}, 0, 1},
        {"handler mode: nothing", 11, 1, 0, 0, {}, 0, 0},
        {"handler mode, no text of its own: silent abort", 18, 1, 0, 0, {}, 0, 1},
    };
    for (const auto& c : cases) {
        LinkBench t;
        TFrame* f = t.start();
        ASSERT_TRUE(f);
        if (c.answer)
            t.op.onDialog("MESSAGE_BOX").press(c.answer);
        f->soundFlag = 1;
        f->handlerMode = c.handlerMode;
        f->abortFlag = c.abortBefore;
        platform::resetBeepCount();
        f->errorHandler(c.code, OP_VERIFY, verifyBytes);
        t.expectMessages(c.shown, c.name);
        EXPECT_EQ(platform::beepCount(), c.beeps) << c.name;
        EXPECT_EQ(f->abortFlag, c.abortAfter) << c.name;
    }
}
