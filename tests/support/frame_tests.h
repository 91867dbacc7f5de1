// Test fixtures on the running program: the frame built, the programmer found, idle in the main
// loop, and what the help viewer shows.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/winhelp.h"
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

    FrameBench b;
    TFrame* f = nullptr;
};

// The help anchor the viewer shows, "" when it is closed.
inline std::string helpShown()
{
    const auto s = platform::helpViewerState();
    return s.open ? s.anchor : "";
}

}  // namespace testsupport
