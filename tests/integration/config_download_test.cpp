// Setting the simulated programmer up for a device through the real frame: which configuration file
// goes out (own file, family files, the adapter file and the adapter question), the job reset, the
// exchange with flow control off and on again, the algorithm behind it and the handler-mode command,
// and every way the set-up fails with the messages the operator sees.
#include <glob.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/msgids.h"
#include "resources/ids.h"
#include "sim/config.h"
#include "sim/protocol.h"
#include "transfer_fixture.h"

using namespace transfer_test;

namespace {

class ConfigDownloadTest : public TransferTest {
public:
    short traceOn() const override { return 1; }

    // The device as a dialog selects it, then its set-up.
    short setUp(const char* device)
    {
        selectDevice(device);
        startRecording();
        return frame->downloadGATRAandAlgo(device);
    }

    std::string dataFile(const std::string& name) const { return readBytes(path(name)); }
    std::string gateArrayImage() { return str(sim().state().gateArray.image); }

    // Whatever happened, the link is left with flow control on and no abort pending.
    void expectLinkRestored()
    {
        EXPECT_TRUE(bench().bench().link.pcFlowControl());
        EXPECT_EQ(frame->abortFlag, 0);
        EXPECT_EQ(frame->noPump, 0);
        EXPECT_EQ(frame->busyFlag, 0);
    }

    static std::vector<std::string> texts(const std::vector<int>& ids)
    {
        std::vector<std::string> out;
        for (int id : ids)
            out.push_back(text(id));
        return out;
    }
};

// Makes a file whose length can be read but which does not open: a file without read permission, or
// (for root, who reads anything) a link to a write-only kernel attribute. False when neither exists.
bool makeUnopenable(const std::string& path)
{
    std::remove(path.c_str());
    if (geteuid() != 0) {
        writeBytes(path, std::string(64, 'x'));
        return chmod(path.c_str(), 0) == 0;
    }
    glob_t g{};
    bool made = false;
    if (glob("/sys/bus/*/drivers_probe", 0, nullptr, &g) == 0 && g.gl_pathc > 0) {
        FILE* probe = std::fopen(g.gl_pathv[0], "rb");
        if (probe)
            std::fclose(probe);
        else
            made = symlink(g.gl_pathv[0], path.c_str()) == 0;
    }
    globfree(&g);
    return made;
}

}  // namespace

TEST_F(ConfigDownloadTest, EachDeviceGetsItsConfigurationThenItsAlgorithm)
{
    struct Case {
        const char* device;
        uint8_t adapter;
        const char* extraFile;  // a configuration file of the device's own put into the program directory
        const char* sent;       // the configuration file that goes out
        const char* algorithm;
    } cases[] = {
        {"ZRS256", 1, nullptr, "ZRSXXX.GTR", "ZRSALG1"},
        {"ZRBSML", 1, nullptr, "ZRBXXX.GTR", "ZRBALG1"},
        {"ZRBHUG", 1, nullptr, "ZRBHUG.GTR", "ZRBALG2"},
        {"ZRCSML", 1, nullptr, "ZRCXXX.GTR", "ZRCALG1"},
        {"ZRCMID", 1, nullptr, "ZRCMID.GTR", "ZRCALG2"},
        {"ZRCMID", 0x8B, nullptr, "ZRCMID44.GTR", "ZRCALG2"},
        {"ZRCMIDF", 0x8B, nullptr, "ZRCMID44.GTR", "ZRCALG2"},
        {"ZRCMIDF", 0x8A, nullptr, "ZRCXXX.GTR", "ZRCALG2"},
        {"ZRCMIDF", 0x8A, "ZRCMIDF.GTR", "ZRCMIDF.GTR", "ZRCALG2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.device) + " in adapter " + std::to_string(c.adapter));
        if (c.extraFile)
            writeBytes(path(c.extraFile), "SGTR" + std::string("\x20\x00\x00\x00", 4) + "ZRCMIDF " + std::string(16, '\x5a'));
        sim().state().adapterId = c.adapter;
        ASSERT_EQ(setUp(c.device), 1);
        EXPECT_EQ(gateArrayImage(), dataFile(c.sent));
        EXPECT_EQ(sim().state().algorithmFile.name, c.algorithm);
        EXPECT_EQ(sim().state().algorithmFile.address, 0x4000);
        // The handler-mode command comes last.
        ASSERT_FALSE(fromPc().empty());
        EXPECT_EQ(fromPc().back(), 'Q');
        EXPECT_EQ(sim().state().handlerMode, false);
        EXPECT_STREQ(profile.device, c.device);
        EXPECT_TRUE(messages.empty());
        EXPECT_NE(bench().trace().find("gatraFile->" + path(c.sent)), std::string::npos);
        EXPECT_TRUE(sim().violations().empty()) << sim().violations().front();
        expectLinkRestored();
        if (c.extraFile)
            std::remove(path(c.extraFile).c_str());
    }
}

TEST_F(ConfigDownloadTest, HandlerModeOnIsToldAfterTheAlgorithm)
{
    frame->handlerMode = 1;
    ASSERT_EQ(setUp("ZRBSML"), 1);
    EXPECT_EQ(fromPc().back(), 'M');
    EXPECT_TRUE(sim().state().handlerMode);
}

TEST_F(ConfigDownloadTest, TheJobOfThePreviousDeviceGoesButItsCountsStay)
{
    for (short isPld : {0, 1}) {
        SCOPED_TRACE(isPld);
        const char* device = isPld ? "ZRCSML" : "ZRS128";
        selectDevice(device);
        copyText(profile.designFile, "OLD.MCS");
        copyText(profile.devChecksum, "1234");
        copyText(profile.fileChecksum, "ABCD");
        profile.quantity = 25;
        profile.passCount = 7;
        profile.failCount = 3;
        profile.promptAtProgramming = 0;
        profile.resetPolarity = 1;
        profile.secureOption = 0x5A;
        frame->masterLoaded = 1;
        ASSERT_EQ(frame->downloadGATRAandAlgo(device), 1);
        EXPECT_STREQ(profile.designFile, "");
        EXPECT_STREQ(profile.devChecksum, "");
        EXPECT_STREQ(profile.fileChecksum, "");
        EXPECT_EQ(profile.quantity, 1);
        EXPECT_EQ(profile.passCount, 7);
        EXPECT_EQ(profile.failCount, 3);
        EXPECT_EQ(profile.promptAtProgramming, 1);
        EXPECT_EQ(frame->masterLoaded, 0);
        // Only the option of the device's own kind is reset.
        EXPECT_EQ(profile.resetPolarity, isPld ? 1 : 2);
        EXPECT_EQ(profile.secureOption, isPld ? 0 : 0x5A);
        EXPECT_EQ(frame->GetClientWindow()->ChildWithId(IDC_MAIN_QUANTITY)->GetWindowTextString(), "1");
    }
}

TEST_F(ConfigDownloadTest, AnEmptySocketAsksForTheAdapterUntilOneIsThere)
{
    struct Case {
        const char* name;
        std::vector<std::function<void(FrameBench&)>> answers;  // one per "No Adapter" box, in order
        short result;
        int boxes;
    } cases[] = {
        {"ok after inserting the adapter",
         {[](FrameBench& b) {
             b.sim().state().adapterId = 0x8B;
             b.op.onDialog("MESSAGE_BOX").press(IDOK);
         }},
         1, 1},
        {"ok with the socket still empty, then inserted",
         {[](FrameBench& b) { b.op.onDialog("MESSAGE_BOX").press(IDOK); },
          [](FrameBench& b) {
              b.sim().state().adapterId = 0x8B;
              b.op.onDialog("MESSAGE_BOX").press(IDOK);
          }},
         1, 2},
        {"the programmer's start request",
         {[](FrameBench& b) {
             b.sim().state().adapterId = 0x8B;
             b.op.onDialog("MESSAGE_BOX").then([&b](TDialog&) { b.bench().link.sendStartRequest(); });
         }},
         1, 1},
        {"cancel", {[](FrameBench& b) { b.op.onDialog("MESSAGE_BOX").press(IDCANCEL); }}, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim().state().adapterId = sim::ADAPTER_NONE;
        size_t next = 0;
        bench().onDialog = [&](TDialog& d) {
            auto* m = dynamic_cast<TMessageDialog*>(&d);
            if (!m)
                return;
            messages.push_back(m->messageText);
            if (std::string(m->messageText) == text(MSG_NO_ADAPTER_PRESENT)) {
                EXPECT_EQ(m->kind, KIND_INFORMATION);
                ASSERT_LT(next, c.answers.size());
                c.answers[next++](bench());
            }
        };
        EXPECT_EQ(setUp("ZRCMID"), c.result);
        std::vector<std::string> expected(static_cast<size_t>(c.boxes), text(MSG_NO_ADAPTER_PRESENT));
        if (c.result == 1) {
            EXPECT_EQ(gateArrayImage(), dataFile("ZRCMID44.GTR"));
        } else {
            // No configuration file to send: the exchange is never started.
            expected.push_back(text(MSG_CANNOT_RECONFIGURE));
            const Bytes sent = fromPc();
            EXPECT_EQ(std::count(sent.begin(), sent.end(), sim::CMD_CONFIGURE_GATE_ARRAY), 0);
            EXPECT_STREQ(profile.device, "");
            EXPECT_EQ(bench().trace().find("gatraFile->\n"), std::string::npos);
        }
        EXPECT_EQ(messages, expected);
        EXPECT_TRUE(bench().op.unused().empty());
        expectLinkRestored();
    }
}

TEST_F(ConfigDownloadTest, EveryFailureEndsWithNoDeviceSelected)
{
    struct Case {
        const char* name;
        const char* device;
        std::function<bool(ConfigDownloadTest&)> setup;  // false: the case cannot be made here
        std::vector<int> shown;
    } cases[] = {
        {"no answer to the handshake", "ZRS256",
         [](ConfigDownloadTest& t) {
             t.sim().setFault(sim::Fault::Silence);
             return true;
         },
         {MSG_NOT_RESPONDING, MSG_CANNOT_RECONFIGURE}},
        {"configuration file missing", "ZRS256",
         [](ConfigDownloadTest& t) { return std::remove(t.path("ZRSXXX.GTR").c_str()) == 0; },
         {MSG_CANNOT_RECONFIGURE}},
        {"configuration file empty", "ZRBHUG",
         [](ConfigDownloadTest& t) {
             writeBytes(t.path("ZRBHUG.GTR"), "");
             return true;
         },
         {MSG_CANNOT_RECONFIGURE}},
        {"configuration file does not open", "ZRBSML",
         [](ConfigDownloadTest& t) { return makeUnopenable(t.path("ZRBXXX.GTR")); },
         {MSG_FILE_OPEN, MSG_CANNOT_RECONFIGURE}},
        {"configuration refused", "ZRS256",
         [](ConfigDownloadTest& t) {
             t.sim().config().gateArrayStatus = 1;
             return true;
         },
         {MSG_CANNOT_RECONFIGURE}},
        {"no status", "ZRS256",
         [](ConfigDownloadTest& t) {
             t.sim().config().gateArrayStatus = -1;
             return true;
         },
         {MSG_CANNOT_RECONFIGURE}},
        {"adapter id refused", "ZRCMIDF",
         [](ConfigDownloadTest& t) {
             t.sim().config().adapterAck = 0x15;
             return true;
         },
         {MSG_INVALID_ACK, MSG_CANNOT_RECONFIGURE}},
        {"algorithm file missing", "ZRCLRG",
         [](ConfigDownloadTest& t) { return std::remove(t.path("ZRCALG1.ALG").c_str()) == 0; },
         {MSG_FILE_OPEN}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh bench for each: the cases break the program directory or the programmer.
        TearDown();
        SetUp();
        ASSERT_FALSE(HasFatalFailure());
        if (!c.setup(*this)) {
            std::printf("  skipped \"%s\": it cannot be made on this machine\n", c.name);
            continue;
        }
        const uint64_t startMs = bench().clock().nowMs();
        EXPECT_EQ(setUp(c.device), 0);
        EXPECT_EQ(messages, texts(c.shown));
        EXPECT_STREQ(profile.device, "");
        EXPECT_STREQ(profile.family, "");
        EXPECT_FALSE(sim().state().gateArray.configured && sim().state().algorithmFile.loaded);
        expectLinkRestored();
        if (std::string(c.name) == "no status") {
            EXPECT_GE(bench().clock().nowMs() - startMs, 12000u);
        }
        EXPECT_TRUE(sim().violations().empty()) << sim().violations().front();
    }
}

TEST_F(ConfigDownloadTest, EscDuringTheConfigurationStopsItAndTheNextSetUpWorks)
{
    bool pressed = false;
    size_t seen = 0;
    onWait = [&] {
        scanNewEntries([&](const sim::TranscriptEntry& e) { seen += e.kind == sim::TranscriptEntry::FromPc ? 1 : 0; });
        if (!pressed && seen >= 300) {
            platform::setKeyDown(VK_ESCAPE, true);
            pressed = true;
        } else if (pressed && frame->abortFlag) {
            platform::setKeyDown(VK_ESCAPE, false);
        }
    };
    EXPECT_EQ(setUp("ZRS256"), 0);
    releaseEscape();
    EXPECT_EQ(messages, texts({MSG_CANNOT_RECONFIGURE}));
    EXPECT_STREQ(profile.device, "");
    // The stream stopped short: the programmer never took the configuration and no algorithm went out.
    EXPECT_FALSE(sim().state().gateArray.configured);
    EXPECT_LT(fromPc().size(), dataFile("ZRSXXX.GTR").size());
    EXPECT_TRUE(transfer->writes.empty());
    // Nothing of the abandoned exchange is left waiting on the PC's side.
    EXPECT_EQ(frame->gfCp->RXCount(), 0);
    expectLinkRestored();

    messages.clear();
    EXPECT_EQ(setUp("ZRS256"), 1);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(sim().state().gateArray.configured);
    EXPECT_TRUE(sim().violations().empty()) << sim().violations().front();
}
