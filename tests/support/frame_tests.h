// Test fixtures on the running program: the frame built, the programmer found, idle in the main
// loop, and what the help viewer shows.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/messages.h"
#include "platform/winhelp.h"
#include "resources/ids.h"
#include "support/frame_fixture.h"

class TFrame;

namespace testsupport {

// The bench's frame after a start that found the programmer, idle in the main loop. A test that
// extends SetUp calls this one first and stops when it failed (HasFatalFailure).
class RunningFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(b.start(), -1);
        ASSERT_TRUE(b.runStartup());
        b.runUntilIdle();
        f = b.frame();
        ASSERT_NE(f, nullptr);
    }

    // Chooses a command as the menu does and runs until the frame has handled it and the queue is
    // empty.
    void choose(unsigned id)
    {
        const size_t before = b.frameCommands().size();
        PostMessage(f, WM_COMMAND, id, 0);
        b.runUntil([&] { return b.frameCommands().size() > before && platform::queuedMessageCount() == 0; },
                   30000);
        ASSERT_GT(b.frameCommands().size(), before);
        EXPECT_EQ(b.frameCommands().back(), id);
    }

    FrameBench b;
    TFrame* f = nullptr;
};

// The texts of the message boxes (MESSAGE_BOX) the bench's operator saw, in order.
inline std::vector<std::string> messageTexts(const FrameBench& b)
{
    std::vector<std::string> out;
    for (const SeenWindow& w : b.op.seen())
        if (w.name == "MESSAGE_BOX" && w.texts.count(IDC_MESSAGE_TEXT))
            out.push_back(w.texts.at(IDC_MESSAGE_TEXT));
    return out;
}

// The help anchor the viewer shows, "" when it is closed.
inline std::string helpShown()
{
    const auto s = platform::helpViewerState();
    return s.open ? s.anchor : "";
}

}  // namespace testsupport
