// The communications dialog and the cannot-communicate dialog on the running frame: the lists and
// the current choice, what OK gives for unlisted values, the link left alone without a change,
// re-opened at the new rate with one (and the old one opened again when the new one fails), and the
// Retry / Setup / Help / Exit answers of the programmer search.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/frame.h"
#include "app/profile.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/messages.h"
#include "platform/system.h"
#include "platform/winhelp.h"
#include "resources/ids.h"
#include "pure/textutil.h"
#include "sim/protocol.h"
#include "sim/transfer.h"
#include "support/frame_tests.h"

namespace {

using testsupport::helpShown;

std::vector<std::string> items(TDialog& d, int id)
{
    std::vector<std::string> out;
    if (auto* c = dynamic_cast<TComboBox*>(d.GetDlgItem(id)))
        for (int i = 0; i < c->GetCount(); ++i)
            out.push_back(c->GetStringText(i));
    return out;
}

// The parameter bytes of every rate command the PC sent.
std::vector<int> rateCommands(const sim::Transcript& t)
{
    std::vector<int> out;
    const std::vector<uint8_t> pc = t.fromPc();
    for (size_t i = 0; i + 1 < pc.size(); ++i)
        if (pc[i] == '1')
            out.push_back(pc[++i]);
    return out;
}

class CommDialog : public testsupport::RunningFrameTest {
protected:
    void TearDown() override { WinHelp(f, "", HELP_QUIT, 0); }
};

TEST_F(CommDialog, OffersTheFoundPortsAndTheRatesWithTheCurrentChoice)
{
    std::vector<std::string> bauds, ports;
    b.op.onDialog("COMM_SETUP_DIALOG")
        .then([&](TDialog& d) {
            bauds = items(d, IDC_COMM_BAUD);
            ports = items(d, IDC_COMM_PORT);
        })
        .press(4)
        .press(IDCANCEL);
    EXPECT_EQ(f->commSetupDialog(1), IDCANCEL);
    // Help showed its topic and left the dialog open for Cancel.
    EXPECT_EQ(helpShown(), "ctx-3");

    EXPECT_EQ(bauds, (std::vector<std::string>{"AUTO", "1200", "2400", "4800", "9600", "19200", "38400"}));
    EXPECT_EQ(ports, (std::vector<std::string>{"AUTO", "COM1"}));  // only COM1 opened at start-up
    ASSERT_EQ(b.countShown("COMM_SETUP_DIALOG"), 1);
    const auto& seen = b.op.seen().back();
    EXPECT_EQ(seen.caption, "Communications");
    const std::map<int, std::string> texts{
        {IDC_COMM_BAUDLABEL, "Baud Rate:"}, {IDC_COMM_PORTLABEL, "Port:"}, {IDC_COMM_BAUD, "AUTO"},
        {IDC_COMM_PORT, "AUTO"},           {IDOK, "OK"},                  {IDCANCEL, "Cancel"},
        {4, "&Help"},
    };
    EXPECT_EQ(seen.texts, texts);
}

// What the dialog shows for the job state's values and what OK, untouched, stores.
struct ShownCase {
    const char* name;
    short port;
    long baud;
    const char* portShown;
    const char* baudShown;
    short portAfter;
    long baudAfter;
};

class CommDialogValues : public testsupport::RunningFrameTest, public testing::WithParamInterface<ShownCase> {};

TEST_P(CommDialogValues, ShowTheChoiceAndReadBackWhatIsSelected)
{
    const ShownCase& c = GetParam();
    profile.commPort = c.port;
    profile.baudRate = c.baud;
    b.op.onDialog("COMM_SETUP_DIALOG").press(IDOK);
    const size_t bytesBefore = b.sim().transcript().fromPc().size();

    EXPECT_EQ(f->commSetupDialog(0), IDOK);

    const auto& seen = b.op.seen().back();
    EXPECT_EQ(seen.texts.at(IDC_COMM_PORT), c.portShown);
    EXPECT_EQ(seen.texts.at(IDC_COMM_BAUD), c.baudShown);
    EXPECT_EQ(profile.commPort, c.portAfter);
    EXPECT_EQ(profile.baudRate, c.baudAfter);
    // From the search the dialog only stores: the link is not touched.
    EXPECT_EQ(b.sim().transcript().fromPc().size(), bytesBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Values, CommDialogValues,
    testing::Values(ShownCase{"Auto", -1, -1, "AUTO", "AUTO", -1, -1},
                    ShownCase{"Com1At19200", 0, 19200, "COM1", "19200", 0, 19200},
                    // A port that did not open is not listed: no selection, and OK reads COM4.
                    ShownCase{"PortNotFound", 2, 9600, "", "9600", 3, 9600},
                    // Any other port number shows as COM2, which did not open either.
                    ShownCase{"PortOutOfRange", 9, 2400, "", "2400", 3, 2400},
                    // A rate not in the list gives no selection, and OK reads 0.
                    ShownCase{"RateNotListed", 0, 14400, "COM1", "", 0, 0}),
    [](const testing::TestParamInfo<ShownCase>& info) { return std::string(info.param.name); });

TEST_F(CommDialog, OkWithoutAChangeLeavesTheLinkAlone)
{
    b.op.onDialog("COMM_SETUP_DIALOG").press(IDOK);
    const size_t bytesBefore = b.sim().transcript().fromPc().size();
    choose(CM_OPTIONSCOMMUNICATIONS);
    EXPECT_EQ(b.countShown("COMM_SETUP_DIALOG"), 1);
    EXPECT_EQ(b.sim().transcript().fromPc().size(), bytesBefore);
    EXPECT_EQ(b.bench().link.pcBaudRate(), 38400);
    EXPECT_EQ(profile.baudRate, -1);
}

TEST_F(CommDialog, CancelKeepsEverythingWhateverWasSelected)
{
    b.op.onDialog("COMM_SETUP_DIALOG").selectItem(IDC_COMM_BAUD, 1).selectItem(IDC_COMM_PORT, 1).press(IDCANCEL);
    const size_t bytesBefore = b.sim().transcript().fromPc().size();
    choose(CM_OPTIONSCOMMUNICATIONS);
    EXPECT_EQ(profile.commPort, -1);
    EXPECT_EQ(profile.baudRate, -1);
    EXPECT_EQ(b.sim().transcript().fromPc().size(), bytesBefore);
}

TEST_F(CommDialog, ANewRateReopensTheLinkAtThatRate)
{
    // A device is selected: its set-up is loaded again over the new link.
    const auto transfers = sim::installTransferCommands(b.sim());
    copyText(profile.device, "ZRS256");
    copyText(profile.family, "ZRSELK");
    profile.isPld = 0;
    // 19200 on COM1: the programmer is reset and told the rate, as the search does with a given rate.
    b.op.onDialog("COMM_SETUP_DIALOG").selectItem(IDC_COMM_BAUD, 5).selectItem(IDC_COMM_PORT, 1).press(IDOK);
    const unsigned resetsBefore = b.sim().resetCount();
    b.sim().transcript().clear();
    choose(CM_OPTIONSCOMMUNICATIONS);

    EXPECT_EQ(profile.commPort, 0);
    EXPECT_EQ(profile.baudRate, 19200);
    EXPECT_EQ(f->commReady, 1);
    EXPECT_EQ(b.sim().resetCount(), resetsBefore + 1);
    // (The set-up's data that follows may hold the same byte values: only the first counts.)
    ASSERT_FALSE(rateCommands(b.sim().transcript()).empty());
    EXPECT_EQ(rateCommands(b.sim().transcript()).front(), 4);
    EXPECT_EQ(b.sim().baudRate(), 19200);
    EXPECT_EQ(b.bench().link.pcBaudRate(), 19200);
    EXPECT_EQ(b.countShown("MESSAGE_BOX"), 0);
    // Every byte after the change arrived whole at the rate both sides run at.
    for (const auto& e : b.sim().transcript().entries())
        EXPECT_FALSE(e.garbled()) << e.note;
    EXPECT_EQ(b.sim().state().algorithmFile.name, "ZRSALG1");
    EXPECT_TRUE(b.sim().state().gateArray.configured);
    // The programmer answers at the new rate.
    EXPECT_EQ(f->connectTest(0), 1);
}

TEST_F(CommDialog, ARateTheProgrammerRefusesOpensTheOldLinkAgain)
{
    // The programmer goes no higher than 19200 from now on; the search had reached 38400.
    b.sim().config().maxBaud = 19200;
    b.op.onDialog("COMM_SETUP_DIALOG").selectItem(IDC_COMM_BAUD, 6).selectItem(IDC_COMM_PORT, 1).press(IDOK);
    b.op.onDialog("MESSAGE_BOX").press(IDOK);
    choose(CM_OPTIONSCOMMUNICATIONS);

    EXPECT_EQ(testsupport::messageTexts(b), std::vector<std::string>{"Error Initializing Serial Port"});
    EXPECT_EQ(profile.commPort, -1);
    EXPECT_EQ(profile.baudRate, -1);
    // The old choice (AUTO, AUTO) was searched again and found the programmer at its best rate.
    EXPECT_EQ(f->commReady, 1);
    EXPECT_EQ(b.bench().link.pcBaudRate(), 19200);
    EXPECT_EQ(f->connectTest(0), 1);
}

// ---- the cannot-communicate dialog in the programmer search ----

TEST(CommSearch, SetupStoresTheChoiceAndTheSearchTriesIt)
{
    FrameBench b;
    b.sim().setFault(sim::Fault::Silence);
    b.op.onDialog("SETUP_DIALOG").press(6);
    b.op.onDialog("COMM_SETUP_DIALOG")
        .then([&](TDialog&) { b.sim().clearFaults(); })
        .selectItem(IDC_COMM_BAUD, 4)
        .selectItem(IDC_COMM_PORT, 1)
        .press(IDOK);
    ASSERT_EQ(b.start(), -1);
    ASSERT_TRUE(b.runStartup());

    EXPECT_EQ(profile.commPort, 0);
    EXPECT_EQ(profile.baudRate, 9600);
    // The try after Setup went straight to 9600: no climb to a higher rate.
    EXPECT_EQ(b.bench().link.pcBaudRate(), 9600);
    EXPECT_EQ(rateCommands(b.sim().transcript()).back(), 3);
    EXPECT_FALSE(b.quitTaken());
}

TEST(CommSearch, SetupCancelledSearchesAgainWithTheOldChoice)
{
    FrameBench b;
    b.sim().setFault(sim::Fault::Silence);
    b.op.onDialog("SETUP_DIALOG").press(6);
    b.op.onDialog("COMM_SETUP_DIALOG")
        .then([&](TDialog&) { b.sim().clearFaults(); })
        .selectItem(IDC_COMM_BAUD, 1)
        .press(IDCANCEL);
    ASSERT_EQ(b.start(), -1);
    ASSERT_TRUE(b.runStartup());

    EXPECT_EQ(profile.baudRate, -1);
    EXPECT_EQ(b.bench().link.pcBaudRate(), 38400);  // AUTO climbed as before
}

TEST(CommSearch, HelpLeavesTheDialogOpenAndItHasNoCloseBox)
{
    FrameBench b;
    b.sim().setFault(sim::Fault::Silence);
    b.op.onDialog("SETUP_DIALOG").press(4).close().press(7);
    ASSERT_EQ(b.start(), -1);
    b.runUntil([] { return false; });

    EXPECT_EQ(helpShown(), "ctx-20");
    // Neither Help nor the window's close request ended it: Exit did.
    ASSERT_EQ(b.countShown("SETUP_DIALOG"), 1);
    EXPECT_EQ(b.op.seen().front().result, 7);
    EXPECT_TRUE(b.quitTaken());
    WinHelp(b.frame(), "", HELP_QUIT, 0);
}

}  // namespace
