// Options > Auto-Calibration on the running frame against the simulated programmer: the adapter it
// requires, the rows and formats by firmware, the set-up and reading commands, the currents shown,
// the pause between readings, Cancel and Esc, the end command, and the device selection cleared.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "diag_bench.h"
#include "pure/profile.h"
#include "pure/textutil.h"
#include "resources/ids.h"
#include "ui/calibration.h"

namespace {

using Bytes = std::vector<uint8_t>;

class Calibration : public testsupport::TestLoopBench {
protected:
    void configure() override { b.sim().state().adapterId = 0xFE; }

    // Opens the dialog and presses Execute; the steps act while the loop runs, and once it has
    // ended Cancel closes the dialog.
    void runCalibration(std::vector<Step> steps)
    {
        b.op.onDialog("CALIBRATION_DIALOG").then(capture()).press(IDOK);
        steps.push_back({[this] { return !running(); }, [this] { click(IDCANCEL); }});
        duringLoop(std::move(steps));
        choose(CM_OPTIONSCALIBRATE);
        EXPECT_TRUE(allStepsTaken());
    }
    bool running() const { return dialog && static_cast<TCalibrationDialog*>(dialog)->running; }
    void setFirmware(uint8_t units, uint8_t tenths)
    {
        b.sim().state().version.firmware = {0, units, tenths, 0};
    }
};

TEST_F(Calibration, RowsFormatAndChannelsByFirmware)
{
    struct Case {
        uint8_t units, tenths;
        bool pvsp;
        unsigned setups;
        Bytes cycle;
        const char* pvcc;
        const char* pvpp;
    };
    const Case cases[] = {
        {3, 9, true, 3, {0, 1, 2}, "Current:            500.000mA", "Current:            1.500mA"},
        {4, 0, false, 2, {0, 2}, "Current:              500.0mA", "Current:              1.5mA"},
    };
    cal->readings = {2048, 2048, 0x4800};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.units));
        setFirmware(c.units, c.tenths);
        cal->setups = 0;
        cal->channelOrder.clear();
        std::string pvcc, pvsp, pvpp, zero;
        bool pvspShown = false;
        runCalibration({{[&] { return cal->channelOrder.size() >= 2 * c.cycle.size(); },
                         [&] {
                             pvcc = text(IDC_CAL_PVCCCURRENT);
                             pvsp = text(IDC_CAL_PVSPCURRENT);
                             pvpp = text(IDC_CAL_PVPPCURRENT);
                             pvspShown = dialog->GetDlgItem(IDC_CAL_PVSPCURRENT) != nullptr &&
                                         dialog->GetDlgItem(IDC_CAL_PVSPFRAME) != nullptr;
                             click(IDCANCEL);
                         }},
                        // Once the end command has gone out, the loop has shown its last values.
                        {[&] { return !running() && cal->ends >= (c.pvsp ? 1u : 2u); },
                         [&] { zero = text(IDC_CAL_PVCCCURRENT); }}});
        EXPECT_EQ(pvspShown, c.pvsp);
        EXPECT_EQ(pvcc, c.pvcc);
        EXPECT_EQ(pvpp, c.pvpp);
        if (c.pvsp) {
            EXPECT_EQ(pvsp, "Current:            50.000mA");
        }
        EXPECT_EQ(zero, c.pvsp ? "Current:            0.000mA" : "Current:              0.0mA");
        EXPECT_EQ(cal->setups, c.setups);
        // Whole cycles in channel order, the PVsp channel only where the firmware has it.
        ASSERT_GE(cal->channelOrder.size(), c.cycle.size());
        for (size_t i = 0; i < cal->channelOrder.size(); ++i)
            EXPECT_EQ(cal->channelOrder[i], c.cycle[i % c.cycle.size()]) << i;
        EXPECT_EQ(cal->ends, c.pvsp ? 1u : 2u);
        EXPECT_EQ(f->abortFlag, 0);
    }
}

TEST_F(Calibration, ReadingsComeEvery333Ms)
{
    runCalibration({{[&] { return cal->channelOrder.size() >= 7; }, [&] { click(IDCANCEL); }}});
    std::vector<double> readAt;
    for (const auto& e : b.sim().transcript().entries())
        if (e.kind == sim::TranscriptEntry::FromPc && e.byte == ':')
            readAt.push_back(sim::toMs(e.start));
    ASSERT_GE(readAt.size(), 7u);
    for (size_t i = 1; i < readAt.size(); ++i) {
        EXPECT_GE(readAt[i] - readAt[i - 1], 333.0) << i;
        EXPECT_LT(readAt[i] - readAt[i - 1], 345.0) << i;
    }
}

TEST_F(Calibration, CancelTakesTheChannelsBytesThenEnds)
{
    // Cancel while the reply of a reading is on its way: its three bytes are still read, no value is
    // shown, and the end command follows at once.
    b.sim().config().responseDelayMs = 50;
    std::string pvccBefore;
    runCalibration({{[&] { return cal->channelOrder.size() == 4; },
                     [&] {
                         pvccBefore = text(IDC_CAL_PVCCCURRENT);
                         click(IDCANCEL);
                     }}});
    const Bytes sent = fromPc();
    ASSERT_GE(sent.size(), 3u);
    EXPECT_EQ(Bytes(sent.end() - 3, sent.end()), Bytes({':', 2, '9'}));
    EXPECT_EQ(cal->channelOrder.size(), 4u);
    EXPECT_EQ(cal->ends, 1u);
    EXPECT_NE(pvccBefore, "");
}

TEST_F(Calibration, EscEndsTheLoopAndTheEndCommandIsStillSent)
{
    runCalibration({{[&] { return cal->channelOrder.size() >= 4; }, [&] { pressEsc(); }},
                    {[&] { return !running(); }, [&] { platform::setKeyDown(VK_ESCAPE, false); }}});
    EXPECT_EQ(cal->ends, 1u);
    EXPECT_EQ(fromPc().back(), '9');
    EXPECT_EQ(f->abortFlag, 0);
}

TEST_F(Calibration, OnlyTheCalibrationAdapter)
{
    for (uint8_t adapter : {uint8_t{0x01}, uint8_t{0xFF}, uint8_t{0xFD}}) {
        SCOPED_TRACE(int(adapter));
        b.sim().state().adapterId = adapter;
        testsupport::answerMessage(b, "Install CALIBRATION ADAPTER");
        const int beeps = platform::beepCount();
        choose(CM_OPTIONSCALIBRATE);
        EXPECT_EQ(platform::beepCount(), beeps + 1);
    }
    EXPECT_EQ(b.countShown("CALIBRATION_DIALOG"), 0);
    EXPECT_EQ(cal->setups, 0u);
}

TEST_F(Calibration, LeavingAlwaysClearsTheDevice)
{
    copyText(profile.device, "ZRS256");
    b.op.onDialog("CALIBRATION_DIALOG").press(IDCANCEL);
    choose(CM_OPTIONSCALIBRATE);
    EXPECT_STREQ(profile.device, "");
    EXPECT_EQ(cal->setups, 0u);
    EXPECT_EQ(cal->ends, 0u);
}

TEST_F(Calibration, WhileReadingExecuteAndHelpOnlyAnswer)
{
    testsupport::answerMessage(b, "Test Already Running");
    testsupport::answerMessage(b, "Cancel test before invoking help.");
    runCalibration({{[&] { return cal->channelOrder.size() == 2; }, [&] { click(IDOK); }},
                    {[&] { return cal->channelOrder.size() == 4; }, [&] { click(4); }},
                    {[&] { return cal->channelOrder.size() == 6; }, [&] { click(IDCANCEL); }}});
    EXPECT_EQ(cal->setups, 2u) << "one run only";
    EXPECT_EQ(cal->ends, 1u);
    EXPECT_EQ(testsupport::helpShown(), "");
}

}  // namespace
