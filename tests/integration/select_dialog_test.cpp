// The device selection dialog driven by the scripted operator: what it shows when it opens, the
// incremental search as the operator types, a click that must not move the selection, what OK and
// a double click choose, the set-up of a live choice, and the pending command-line design file.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/frame.h"
#include "app/globals.h"
#include "app/msgids.h"
#include "app/profile.h"
#include "platform/application.h"
#include "platform/controls.h"
#include "platform/gadgets.h"
#include "platform/system.h"
#include "pure/hexwriter.h"
#include "pure/textutil.h"
#include "resources/ids.h"
#include "sim/protocol.h"
#include "support/frame_fixture.h"
#include "support/frame_tests.h"
#include "ui/msgdialogs.h"
#include "ui/selectdevice.h"

namespace {

// The first part number does not begin with the prefix, entries 2 and 4 begin alike, ZRCMIDF comes
// before ZRCMID, and the last part number has 15 characters.
const char DATABASE[] =
    "ZRSELK  XS100     ZRSALG1   8187\n"
    "ZRSELK  ZRS64     ZRSALG1   8187\n"
    "ZRSELK  ZRS1024   ZRSALG2   131072\n"
    "ZRBREM  ZRBSML    ZRBALG1   8192\n"
    "ZRSELK  ZRS1040   ZRSALG2   131088\n"
    "ZRCADW  ZRCMIDF   ZRCALG2   11520\n"
    "ZRCADW  ZRCMID    ZRCALG2   11520\n"
    "ZRCADW  ZRCABCDEFGHIJKL ZRCALG1 4608\n";
const std::vector<std::string> PARTS{"XS100", "ZRS64", "ZRS1024", "ZRBSML", "ZRS1040", "ZRCMIDF", "ZRCMID", "ZRCABCDEFGHIJKL"};

constexpr int EDIT = IDC_SELECT_EDIT;
constexpr int LIST = IDC_SELECT_LIST;

class SelectDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        writeFile("SORVIK.DB", DATABASE);
        ASSERT_EQ(b.start(), -1);
        ASSERT_TRUE(b.runStartup());
        b.runUntilIdle();
        f = b.frame();
        ASSERT_NE(f, nullptr);
        b.onDialog = [this](TDialog& d) {
            if (auto* m = dynamic_cast<TMessageDialog*>(&d))
                messages.push_back(m->messageText);
        };
        b.sim().transcript().clear();
    }

    void writeFile(const std::string& name, const std::string& content)
    {
        FILE* file = std::fopen((b.dir() + "/" + name).c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(content.data(), 1, content.size(), file);
        std::fclose(file);
    }

    // What the dialog holds once it has handled what the operator's steps so far caused.
    struct Look {
        std::string edit;
        int selected = -1;
        int caretStart = -1, caretEnd = -1;
    };
    static Look look(TDialog& d)
    {
        if (TApplication* app = GetApplicationObject())
            app->PumpWaitingMessages();
        auto& dialog = dynamic_cast<TSelectDeviceDialog&>(d);
        Look l;
        l.edit = dialog.partEdit->GetWindowTextString();
        l.selected = dialog.deviceList->GetSelIndex();
        dialog.partEdit->GetSelection(l.caretStart, l.caretEnd);
        return l;
    }

    // Types key by key, the dialog handling each key before the next as it does for an operator.
    static testsupport::ScriptedOperator::Script& typeKeys(testsupport::ScriptedOperator::Script& s, const std::string& keys)
    {
        for (char key : keys)
            s.type(EDIT, std::string(1, key)).then([](TDialog& d) { look(d); });
        return s;
    }

    bool sentConfiguration()
    {
        for (uint8_t byte : b.sim().transcript().fromPc())
            if (byte == sim::CMD_CONFIGURE_GATE_ARRAY)
                return true;
        return false;
    }

    FrameBench b;
    TFrame* f = nullptr;
    std::vector<std::string> messages;
};

}  // namespace

TEST_F(SelectDialogTest, OpensWithThePrefixAndEveryPartNumber)
{
    Look opened;
    std::vector<std::string> listed;
    b.op.onDialog("SELECT_DEVICE_DIALOG")
        .then([&](TDialog& d) {
            opened = look(d);
            auto& dialog = dynamic_cast<TSelectDeviceDialog&>(d);
            for (int i = 0; i < dialog.deviceList->GetCount(); ++i)
                listed.push_back(dialog.deviceList->GetStringText(i));
        })
        .press(IDCANCEL);
    EXPECT_EQ(f->selectDevice(1), IDCANCEL);
    EXPECT_EQ(opened.edit, "ZR");
    // The prefix the dialog puts there itself starts no search.
    EXPECT_EQ(opened.selected, 0);
    EXPECT_EQ(opened.caretStart, 2);
    EXPECT_EQ(opened.caretEnd, 2);
    EXPECT_EQ(listed, PARTS);
    const auto& seen = b.op.seen().back();
    EXPECT_EQ(seen.caption, "Select Device");
    EXPECT_EQ(seen.texts.at(IDC_SELECT_LABEL), "Device");
    EXPECT_EQ(seen.texts.at(IDOK), "OK");
    EXPECT_EQ(seen.texts.at(IDCANCEL), "Cancel");
    EXPECT_EQ(seen.texts.at(4), "&Help");
    // Cancel leaves the job as it was, and the purpose of a profile's dialog is on the status line.
    EXPECT_STREQ(profile.device, "");
    EXPECT_EQ(std::string(f->statusBar->GetHintText()), TFrame::getMsg(MSG_SELECT_PURPOSE));
}

TEST_F(SelectDialogTest, TheListFollowsWhatIsTyped)
{
    struct Case {
        const char* typed;  // after the prefix
        const char* edit;
        int selected;
    } cases[] = {
        {"S10", "ZRS10", 2},            // entries 2 and 4 begin so: the first
        {"S104", "ZRS104", 4},
        {"S104X", "ZRS104X", 4},        // no part number begins so: the selection stays
        {"CMID", "ZRCMID", 5},          // ZRCMIDF comes first
        {"b", "ZRB", 3},                // typed letters are capitals
        {"X", "ZRX", 0},
        {"CABCDEFGHIJKLMN", "ZRCABCDEFGHIJK", 7},  // the edit takes 14 characters
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Look typed;
        typeKeys(b.op.onDialog("SELECT_DEVICE_DIALOG"), c.typed).then([&](TDialog& d) { typed = look(d); }).press(IDCANCEL);
        f->selectDevice(1);
        EXPECT_EQ(typed.edit, c.edit);
        EXPECT_EQ(typed.selected, c.selected);
    }
}

TEST_F(SelectDialogTest, AClickedEntryGoesIntoTheEditWithoutASearch)
{
    Look clicked;
    b.op.onDialog("SELECT_DEVICE_DIALOG").selectItem(LIST, 6).then([&](TDialog& d) { clicked = look(d); }).press(IDCANCEL);
    f->selectDevice(1);
    EXPECT_EQ(clicked.edit, "ZRCMID");
    EXPECT_EQ(clicked.selected, 6);
}

TEST_F(SelectDialogTest, OkAndDoubleClickChooseFromTheList)
{
    struct Case {
        const char* name;
        std::function<void(testsupport::ScriptedOperator::Script&)> script;
        const char* chosen;
    } cases[] = {
        {"untouched prefix", [](auto& s) { s.press(IDOK); }, "ZRS64"},
        {"empty edit", [](auto& s) { s.setText(EDIT, "").press(IDOK); }, "XS100"},
        {"typed prefix takes the highlighted entry", [](auto& s) { s.type(EDIT, "cmid").press(IDOK); }, "ZRCMIDF"},
        {"14 characters choose the 15-character part number", [](auto& s) { s.type(EDIT, "CABCDEFGHIJK").press(IDOK); },
         "ZRCABCDEFGHIJKL"},
        {"double click", [](auto& s) { s.doubleClickItem(LIST, 6); }, "ZRCMID"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.script(b.op.onDialog("SELECT_DEVICE_DIALOG"));
        EXPECT_EQ(f->selectDevice(1), 1);
        EXPECT_STREQ(profile.device, c.chosen);
    }
    EXPECT_STREQ(profile.family, "ZRCADW");
    EXPECT_EQ(profile.isPld, 1);
    // A profile's choice sends nothing to the programmer.
    EXPECT_FALSE(sentConfiguration());
}

TEST_F(SelectDialogTest, OkWithAnUnknownPartNumberKeepsTheDialogOpen)
{
    copyText(profile.device, "ZRS64");
    platform::resetBeepCount();
    b.op.onDialog("SELECT_DEVICE_DIALOG").type(EDIT, "Q").press(IDOK).press(IDCANCEL);
    b.op.onDialog("MESSAGE_BOX").press(IDOK);
    EXPECT_EQ(f->selectDevice(0), IDCANCEL);
    EXPECT_EQ(messages, std::vector<std::string>{TFrame::getMsg(MSG_INVALID_PART)});
    EXPECT_EQ(platform::beepCount(), 1);
    EXPECT_STREQ(profile.device, "ZRS64");
    EXPECT_FALSE(sentConfiguration());
}

TEST_F(SelectDialogTest, HelpShowsTheTopicAndTheDialogStays)
{
    b.op.onDialog("SELECT_DEVICE_DIALOG").press(4).press(IDCANCEL);
    EXPECT_EQ(f->selectDevice(1), IDCANCEL);
    EXPECT_EQ(testsupport::helpShown(), "ctx-8");
    WinHelp(f, "", HELP_QUIT, 0);
}

TEST_F(SelectDialogTest, ALiveChoiceSetsTheProgrammerUp)
{
    b.op.onDialog("SELECT_DEVICE_DIALOG").type(EDIT, "B").press(IDOK);
    EXPECT_EQ(f->selectDevice(0), 1);
    EXPECT_STREQ(profile.device, "ZRBSML");
    EXPECT_EQ(b.sim().state().gateArray.name, "ZRBXXX");
    EXPECT_EQ(b.sim().state().algorithmFile.name, "ZRBALG1");

    // A set-up that fails leaves no device selected and answers as a Cancel.
    b.sim().config().gateArrayStatus = 1;
    b.fallback("MESSAGE_BOX", IDOK);
    b.op.onDialog("SELECT_DEVICE_DIALOG").type(EDIT, "CMID").press(IDOK);
    EXPECT_EQ(f->selectDevice(0), IDCANCEL);
    EXPECT_STREQ(profile.device, "");
    EXPECT_EQ(messages, std::vector<std::string>{TFrame::getMsg(MSG_CANNOT_RECONFIGURE)});
    EXPECT_TRUE(b.sim().violations().empty());
}

TEST_F(SelectDialogTest, TheCommandLineFileIsTakenAfterTheFirstDialogOnly)
{
    std::string hex;
    std::vector<uint8_t> data(64);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(0x40 + i);
    for (size_t i = 0; i < data.size(); i += 16)
        hex += formats::intelRecord(0, static_cast<uint16_t>(i), data.data() + i, 16);
    hex += ":00000001FF";
    writeFile("Design.mcs", hex);
    copyText(argFile, (b.dir() + "/Design.mcs").c_str());

    // Taken even when the dialog is cancelled, and kept under its own name.
    b.op.onDialog("SELECT_DEVICE_DIALOG").press(IDCANCEL);
    EXPECT_EQ(f->selectDevice(0), IDCANCEL);
    EXPECT_STREQ(argFile, "");
    EXPECT_STREQ(profile.designFile, "Design.mcs");
    EXPECT_EQ(profile.curDir, b.dir());
    EXPECT_TRUE(std::equal(data.begin(), data.end(), b.sim().state().ram.bank0.begin()));

    const size_t writes = b.transfers->writes.size();
    b.op.onDialog("SELECT_DEVICE_DIALOG").press(IDCANCEL);
    f->selectDevice(0);
    EXPECT_EQ(b.transfers->writes.size(), writes);
}

TEST_F(SelectDialogTest, TheCommandFollowsTheHandlersShape)
{
    struct Case {
        const char* name;
        short busy;
        short helpMode;
        bool dialog;
        int beeps;
        const char* help;
    } cases[] = {
        {"runs", 0, 0, true, 0, ""},
        {"busy beeps", 1, 0, false, 1, ""},
        {"help", 0, 1, false, 0, "ctx-8"},
        {"busy before help", 1, 1, false, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WinHelp(f, "", HELP_QUIT, 0);
        f->busyFlag = c.busy;
        f->helpMode = c.helpMode;
        platform::resetBeepCount();
        if (c.dialog)
            b.op.onDialog("SELECT_DEVICE_DIALOG").press(IDCANCEL);
        const int before = b.countShown("SELECT_DEVICE_DIALOG");
        PostMessage(f, WM_COMMAND, CM_FILESELECTDEVICE, 0);
        b.runUntilIdle();
        EXPECT_EQ(b.countShown("SELECT_DEVICE_DIALOG") - before, c.dialog ? 1 : 0);
        EXPECT_EQ(platform::beepCount(), c.beeps);
        EXPECT_EQ(testsupport::helpShown(), c.help);
        f->busyFlag = 0;
    }
    WinHelp(f, "", HELP_QUIT, 0);
}

TEST_F(SelectDialogTest, PartNumbersAreFoundWholeOrByTheirBeginningIgnoringCase)
{
    const int none = TFrame::getDBSize();
    struct Case {
        const char* text;
        int prefixMatch;
        int index;
    } cases[] = {
        {"zrcmid", 0, 6},   // the whole name, not ZRCMIDF before it
        {"zrcmid", 1, 5},
        {"ZRS10", 0, none},
        {"ZRS10", 1, 2},
        {"", 1, 0},
        {"", 0, none},
        {"ZRCABCDEFGHIJKLX", 1, none},
        {"zrcabcdefghijkl", 0, 7},
    };
    for (const Case& c : cases)
        EXPECT_EQ(f->getItemIndex(c.text, c.prefixMatch), c.index) << c.text << " " << c.prefixMatch;
}
