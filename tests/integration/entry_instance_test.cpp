// The single-instance rule at start: a window of this program brings that copy to the front, a
// window of a sibling program is named in a message; either ends the start with status 1 before
// any window of this copy exists.
#include <gtest/gtest.h>

#include <string>

#include "app/app.h"
#include "platform/application.h"
#include "platform/instance.h"
#include "platform/system.h"
#include "support/frame_fixture.h"

namespace {

struct InstanceCase {
    const char* name;
    const char* windowClass;
    const char* title;
    int status;          // of the start: 1 ended, -1 the window stands
    bool activated;      // the running copy was brought to the front
    const char* named;   // the title named in the message, nullptr when no message
};

class EntrySingleInstance : public testing::TestWithParam<InstanceCase> {};

TEST_P(EntrySingleInstance, RefusesToRunBesideTheProductsPrograms)
{
    const InstanceCase& c = GetParam();
    FrameBench b;  // its own window registry
    const std::string message = c.named ? std::string("Cannot run another instance of this application. Please close the '") +
                                              c.named + "' application and then, try again."
                                        : std::string();
    if (c.named)
        b.op.onMessageBox(message, IDOK, "Dovrel Sorvik Programmer");
    bool activated = false;
    const int handle = platform::publishWindow(c.windowClass, c.title, [&] { activated = true; });
    platform::resetBeepCount();

    const int status = b.start();
    platform::unpublishWindow(handle);

    EXPECT_EQ(status, c.status);
    EXPECT_EQ(activated, c.activated);
    if (c.named) {
        ASSERT_EQ(b.countShown("MessageBox"), 1);
        EXPECT_EQ(b.op.seen()[0].text, message) << "the whole text, not only a part";
        EXPECT_EQ(platform::beepCount(), 1);
    } else {
        EXPECT_EQ(b.countShown("MessageBox"), 0);
        EXPECT_EQ(platform::beepCount(), 0);
    }
    if (c.status == 1)
        EXPECT_EQ(b.frame(), nullptr) << "no window of this copy was made";
    else
        EXPECT_NE(b.frame(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, EntrySingleInstance,
    testing::Values(
        InstanceCase{"ThisProgram", "OwlWindow", "Dovrel Sorvik Programmer", 1, true, nullptr},
        InstanceCase{"ThisProgramOtherCase", "owlwindow", "DOVREL SORVIK PROGRAMMER", 1, true, nullptr},
        InstanceCase{"Tester", "OwlWindow", "Dovrel Sorvik Tester", 1, false, "Dovrel Sorvik Tester"},
        InstanceCase{"GangProgrammer", "OwlWindow", "Dovrel Sorvik Gang Programmer", 1, false,
                     "Dovrel Sorvik Gang Programmer"},
        InstanceCase{"DeviceEditor", "OwlWindow", "Dovrel Sorvik Device Editor", 1, false,
                     "Dovrel Sorvik Device Editor"},
        InstanceCase{"HandlerMonitor", "OwlWindow", "Dovrel Sorvik Handler Monitor", 1, false,
                     "Dovrel Sorvik Handler Monitor"},
        InstanceCase{"FirmwareLoader", "OwlWindow", "Dovrel Sorvik Firmware Loader", 1, false,
                     "Dovrel Sorvik Firmware Loader"},
        InstanceCase{"SiblingTitleLowerCase", "OwlWindow", "dovrel sorvik tester", 1, false, "dovrel sorvik tester"},
        InstanceCase{"UnrelatedTitle", "OwlWindow", "Dovrel Sorvik", -1, false, nullptr},
        InstanceCase{"OtherWindowClass", "QWidget", "Dovrel Sorvik Programmer", -1, false, nullptr}),
    [](const testing::TestParamInfo<InstanceCase>& info) { return std::string(info.param.name); });

}  // namespace
