// The GoogleTest fixture of the end-to-end tests on the desk of tests/support/desktop.h.
#pragma once

#include <gtest/gtest.h>

#include "support/desktop.h"

namespace e2e {

class Bench : public testing::Test, public Desktop {
protected:
    // The desk with sorvik-sim started with these options; the test is skipped when Xvfb or
    // xdotool is missing and fails when anything else does not come up.
    void startBench(const QStringList& simOptions)
    {
        const std::string why = startDesk(simOptions);
        if (why == "Xvfb or xdotool is not installed")
            GTEST_SKIP() << why;
        ASSERT_EQ(why, "");
    }
    void TearDown() override { stopAll(); }

    // The frame's window once the first programmer search has ended; fails the test otherwise.
    std::string startAndWaitForTheProgrammer(Child& child, const QStringList& args = {})
    {
        const std::string window = Desktop::startAndWaitForTheProgrammer(child, args);
        EXPECT_FALSE(window.empty()) << "no window or no search; program said: " << child.output() << "\ntrace:\n"
                                     << trace();
        return window;
    }
};

}  // namespace e2e
