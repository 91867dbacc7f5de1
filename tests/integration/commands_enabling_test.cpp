// The rule that greys the device, file and handler commands out, asked through the frame's message
// map as the menu, the control bar and the accelerators ask it.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>

#include <set>
#include <ostream>
#include <string>

#include "app/frame.h"
#include "app/profile.h"
#include "pure/textutil.h"
#include "platform/application.h"
#include "platform/gadgets.h"
#include "platform/menu.h"
#include "resources/ids.h"
#include "support/frame_tests.h"

namespace {

// The eleven commands under the rule.
const unsigned RULED[] = {CM_OPTIONSPROGRAM, CM_OPTIONSVERIFY,     CM_OPTIONSCHECKSUM,  CM_FILECREATEFILE,
                          CM_OPTIONSLOAD,    CM_OPTIONSBLANK,      CM_OPTIONSSIGNATURE, CM_OPTIONSAPPEND,
                          CM_OPTIONSHANDLEROFF, CM_OPTIONSHANDLERON, CM_FILEDESIGNFILE};

// Commands the frame handles that have no rule: available in every job state.
const unsigned UNRULED[] = {CM_OPTIONSSOUNDON, CM_OPTIONSSOUNDOFF, CM_OPTIONSRESET,
                            CM_ABORTOPERATION, CM_QUIT,            CM_HELPSEARCH};

// Records everything the rule does to the item it is asked about.
class RecordingEnabler : public TCommandEnabler {
public:
    RecordingEnabler(UINT id, TWindow* receiver) : TCommandEnabler(id, receiver) {}
    void SetText(const char* text) override
    {
        textSet = true;
        TCommandEnabler::SetText(text);
    }
    void SetCheck(int state) override
    {
        checkSet = true;
        TCommandEnabler::SetCheck(state);
    }
    bool textSet = false;
    bool checkSet = false;
};

class CommandsEnabling : public testsupport::RunningFrameTest {
protected:
    static void selectDevice(const char* family, const char* device, short isPld)
    {
        copyText(profile.family, family);
        copyText(profile.device, device);
        profile.isPld = isPld;
    }

    bool enabled(unsigned id)
    {
        RecordingEnabler ce(id, f);
        f->EvCommandEnable(ce);
        EXPECT_TRUE(ce.GetHandled()) << id;
        EXPECT_FALSE(ce.textSet) << id << ": the rule never sets a text";
        EXPECT_FALSE(ce.checkSet) << id << ": the rule never sets a check mark";
        return ce.IsEnabled();
    }
};

struct RuleCase {
    const char* name;
    const char* family;  // "" with device "": no device selected
    const char* device;
    short isPld;
    short handlerMode;
    std::set<unsigned> enabled;  // of the eleven
};

void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }

class CommandsRule : public CommandsEnabling, public testing::WithParamInterface<RuleCase> {};

TEST_P(CommandsRule, EnablesExactlyTheCommandsTheJobStateAllows)
{
    const RuleCase& c = GetParam();
    selectDevice(c.family, c.device, c.isPld);
    f->handlerMode = c.handlerMode;
    for (unsigned id : RULED) {
        SCOPED_TRACE(id);
        EXPECT_EQ(enabled(id), c.enabled.count(id) == 1);
    }
    for (unsigned id : UNRULED) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(enabled(id));
    }
}

const std::set<unsigned> ALL_BUT_SIGNATURE = {CM_OPTIONSPROGRAM,    CM_OPTIONSVERIFY,   CM_OPTIONSCHECKSUM,
                                              CM_FILECREATEFILE,    CM_OPTIONSLOAD,     CM_OPTIONSBLANK,
                                              CM_OPTIONSAPPEND,     CM_OPTIONSHANDLEROFF, CM_OPTIONSHANDLERON,
                                              CM_FILEDESIGNFILE};
const std::set<unsigned> ALL_BUT_APPEND = {CM_OPTIONSPROGRAM,    CM_OPTIONSVERIFY,    CM_OPTIONSCHECKSUM,
                                           CM_FILECREATEFILE,    CM_OPTIONSLOAD,      CM_OPTIONSBLANK,
                                           CM_OPTIONSSIGNATURE,  CM_OPTIONSHANDLEROFF, CM_OPTIONSHANDLERON,
                                           CM_FILEDESIGNFILE};
// What the part handler leaves to the operator.
const std::set<unsigned> HANDLER_SAFE = {CM_OPTIONSPROGRAM,    CM_OPTIONSVERIFY,    CM_OPTIONSBLANK,
                                         CM_OPTIONSHANDLEROFF, CM_OPTIONSHANDLERON, CM_FILEDESIGNFILE};

INSTANTIATE_TEST_SUITE_P(
    JobStates, CommandsRule,
    testing::Values(RuleCase{"NoDevice", "", "", 0, 0, {}},
                    // A family left behind without a part number still counts as no device.
                    RuleCase{"FamilyWithoutDevice", "ZRBREM", "", 1, 0, {}},
                    RuleCase{"NoDeviceHandlerOn", "", "", 0, 1, {}},
                    RuleCase{"SerialProm", "ZRSELK", "ZRS256", 0, 0, ALL_BUT_SIGNATURE},
                    RuleCase{"Epld", "ZRBREM", "ZRBMED", 1, 0, ALL_BUT_APPEND},
                    RuleCase{"Cpld", "ZRCADW", "ZRCMID", 1, 0, ALL_BUT_APPEND},
                    RuleCase{"SerialPromHandlerOn", "ZRSELK", "ZRS256", 0, 1, HANDLER_SAFE},
                    RuleCase{"PldHandlerOn", "ZRBREM", "ZRBMED", 1, 1, HANDLER_SAFE}),
    [](const testing::TestParamInfo<RuleCase>& info) { return std::string(info.param.name); });

// The menu asks when it opens, the bar at idle moments: both follow a change of the job state.
TEST_F(CommandsEnabling, MenuAndBarFollowTheJobState)
{
    QMenuBar* bar = f->GetMenuBar();
    QAction* options = bar->actions().at(1);
    auto menuItemEnabled = [&](unsigned id) {
        bar->setActiveAction(options);
        for (int i = 0; i < 3; ++i)
            platform::processWindowSystemEvents();
        bool on = false;
        bool found = false;
        for (QAction* a : options->menu()->actions()) {
            if (a->data().toUInt() == id) {
                on = a->isEnabled();
                found = true;
            }
        }
        EXPECT_TRUE(found) << id;
        options->menu()->close();
        for (int i = 0; i < 3; ++i)
            platform::processWindowSystemEvents();
        return on;
    };
    auto buttonEnabled = [&](unsigned id) {
        b.runUntilIdle();
        TGadget* g = f->controlBar->GadgetWithId(static_cast<int>(id));
        EXPECT_NE(g, nullptr) << id;
        return g && g->GetEnabled();
    };

    struct Step {
        const char* what;
        const char* family;
        const char* device;
        short isPld;
        short handlerMode;
        bool program;
        bool checksum;
        bool signature;
    };
    const Step steps[] = {
        {"no device", "", "", 0, 0, false, false, false},
        {"an EPLD", "ZRBREM", "ZRBSML", 1, 0, true, true, true},
        {"handler mode on", "ZRBREM", "ZRBSML", 1, 1, true, false, false},
        {"a serial PROM, handler off", "ZRSELK", "ZRS64", 0, 0, true, true, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        selectDevice(s.family, s.device, s.isPld);
        f->handlerMode = s.handlerMode;
        EXPECT_EQ(menuItemEnabled(CM_OPTIONSPROGRAM), s.program);
        EXPECT_EQ(menuItemEnabled(CM_OPTIONSCHECKSUM), s.checksum);
        EXPECT_EQ(menuItemEnabled(CM_OPTIONSSIGNATURE), s.signature);
        EXPECT_TRUE(menuItemEnabled(CM_OPTIONSRESET));
        EXPECT_EQ(buttonEnabled(CM_OPTIONSPROGRAM), s.program);
        EXPECT_EQ(buttonEnabled(CM_OPTIONSCHECKSUM), s.checksum);
        EXPECT_EQ(buttonEnabled(CM_OPTIONSSIGNATURE), s.signature);
        EXPECT_TRUE(buttonEnabled(CM_ABORTOPERATION));
    }
}

}  // namespace
