// The device and design file of the command line taken at start, and the reload of the device's
// set-up after a programmer reset: the real program from its first idle moment against the
// simulated programmer, on the virtual clock.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/frame.h"
#include "app/globals.h"
#include "app/msgids.h"
#include "app/profile.h"
#include "platform/messages.h"
#include "pure/hexwriter.h"
#include "pure/textutil.h"
#include "resources/ids.h"
#include "support/frame_fixture.h"
#include "ui/msgdialogs.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Byte i is seed + 3 * i modulo 256, so seed 7 gives 7, 10, 13 and so on. The values repeat only
// after 256 bytes, so a shorter block that lands at a shifted address does not compare equal.
Bytes pattern(size_t n, uint8_t seed)
{
    Bytes b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = static_cast<uint8_t>(seed + i * 3);
    return b;
}

// An Intel file of the data from address 0.
std::string intelFile(const Bytes& data)
{
    std::string hex;
    // Each record holds up to 16 bytes: 100 bytes make six full records and a last one of 4, which
    // is what the std::min is for. The offset is cast to 16 bits, so data has to stay within 64 KB
    // or the addresses would start again from 0.
    for (size_t i = 0; i < data.size(); i += 16)
        hex += formats::intelRecord(0, static_cast<uint16_t>(i), data.data() + i, std::min<size_t>(16, data.size() - i));
    // This is the standard Intel HEX end-of-file record: no data, type 01, checksum FF.
    return hex + ":00000001FF";
}

// The bench is created with the fixture but not started, so a test can prepare files, faults and
// hooks first and then call start(), which runs the program up to its first idle moment.
class StartupTest : public ::testing::Test {
public:
    // Writes a file into the bench's directory (dir may name a subdirectory) and returns its path.
    std::string file(const std::string& name, const std::string& content, const std::string& sub = "")
    {
        // The directory comes from the current bench, so a test that replaces the bench must do so
        // before it writes files for the new one.
        std::string dir = bench().dir();
        if (!sub.empty()) {
            // The result of mkdir is ignored, so a subdirectory that already exists is accepted.
            // One level is created, not a whole path.
            dir += "/" + sub;
            ::mkdir(dir.c_str(), 0700);
        }
        const std::string path = dir + "/" + name;
        FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(content.data(), 1, content.size(), f);
        std::fclose(f);
        return path;
    }

    // Starts the program with -D and -F as the entry point leaves them, and runs its start-up.
    void start(const std::string& device, const std::string& designFile)
    {
        // The arguments go into the globals before the program starts, because the start-up run
        // reads them there. An empty string stands for an argument that was not given.
        copyText(argDevice, device.c_str());
        copyText(argFile, designFile.c_str());
        bench().fallback("MESSAGE_BOX", IDOK);
        // Message texts are recorded in the order shown. Other dialogs fail the cast and leave no
        // entry.
        bench().onDialog = [this](TDialog& d) {
            if (auto* m = dynamic_cast<TMessageDialog*>(&d))
                messages.push_back(m->messageText);
        };
        // A failed ASSERT leaves only this function, not the test that called it, so a caller has
        // to look at HasFatalFailure() before it relies on f.
        ASSERT_EQ(bench().start(), -1);
        ASSERT_TRUE(bench().runStartup());
        bench().runUntilIdle();
        f = bench().frame();
        ASSERT_NE(f, nullptr);
    }

    bool ramHolds(const Bytes& data) const
    {
        // Only the first data.size() bytes of the bank are compared, and what follows the design
        // is ignored. The bank must be at least as long as data, since std::equal does not check
        // the length of its second range.
        const Bytes& bank0 = bench().sim().state().ram.bank0;
        return std::equal(data.begin(), data.end(), bank0.begin());
    }

    // It is const so that ramHolds() can use it; the unique_ptr does not pass constness on to the
    // bench it points to.
    FrameBench& bench() const { return *bench_; }

    // Held by pointer so that a test can destroy the bench and begin again with a new one inside
    // one test body.
    std::unique_ptr<FrameBench> bench_ = std::make_unique<FrameBench>();
    // Null until start() has taken it from the bench; the fixture does not delete it.
    TFrame* f = nullptr;
    std::vector<std::string> messages;
};

}  // namespace

TEST_F(StartupTest, DeviceAndFileOfTheCommandLine)
{
    // The same data serves as file content and as the thing looked for in RAM, so the cases
    // without a download also check that it did not arrive.
    const Bytes data = pattern(100, 7);
    // The file and the expected directory are functions, not strings, because both depend on the
    // directory of a bench that is created later, inside the loop.
    struct Case {
        const char* name;
        const char* device;
        std::function<std::string(StartupTest&)> designFile;  // the -F argument
        const char* deviceAfter;
        const char* designFileAfter;
        std::function<std::string(StartupTest&)> curDirAfter;
        std::vector<int> shown;
        bool pending;  // -F is left for the first device dialog
        bool downloaded;
    } cases[] = {
        {"absolute path into a directory", "ZRS256",
         [&](StartupTest& t) { return t.file("Design.Mcs", intelFile(data), "designs"); }, "ZRS256", "Design.Mcs",
         [](StartupTest& t) { return t.bench().dir() + "/designs"; }, {}, false, true},
        {"bare name, from the program directory", "ZRS256",
         [&](StartupTest& t) {
             // The file is written but only its bare name is returned, so the program has to find
             // the directory by itself.
             t.file("plain.mcs", intelFile(data));
             return std::string("plain.mcs");
         },
         "ZRS256", "plain.mcs", [](StartupTest& t) { return t.bench().dir(); }, {}, false, true},
        {"file of the wrong format for the family", "ZRBSML",
         [&](StartupTest& t) { return t.file("fuses.jed", "\x02*\x03" "0000"); }, "ZRBSML", "",
         [](StartupTest& t) { return t.bench().dir(); }, {MSG_INVALID_FORMAT}, false, false},
        {"file that is not there", "ZRS256", [](StartupTest& t) { return t.bench().dir() + "/gone/missing.mcs"; }, "ZRS256",
         "", [](StartupTest& t) { return t.bench().dir(); }, {MSG_FILE_OPEN}, false, false},
        {"unknown part number", "ZRQ999", [&](StartupTest& t) { return t.file("later.mcs", intelFile(data)); }, "",
         "", [](StartupTest& t) { return t.bench().dir(); }, {MSG_INVALID_PART}, true, false},
        {"no device", "", [&](StartupTest& t) { return t.file("later.mcs", intelFile(data)); }, "", "",
         [](StartupTest& t) { return t.bench().dir(); }, {}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The old bench is destroyed before the new one is built. A plain assignment would build
        // the new one first, and two benches would exist for a moment.
        bench_.reset();
        bench_ = std::make_unique<FrameBench>();
        // The list belongs to the fixture and outlives the bench, so without this the messages of
        // the previous case would be compared again.
        messages.clear();
        const std::string given = c.designFile(*this);
        start(c.device, given);
        // The rest of the table is given up when a start fails, as the checks below need a program
        // that came up.
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_STREQ(profile.device, c.deviceAfter);
        EXPECT_STREQ(profile.designFile, c.designFileAfter);
        EXPECT_EQ(profile.curDir, c.curDirAfter(*this));
        std::vector<std::string> expected;
        for (int id : c.shown)
            expected.push_back(TFrame::getMsg(id));
        EXPECT_EQ(messages, expected);
        // A file that was tried is taken off the command line even when it was refused, as with
        // the wrong format or the missing file. Without a valid device it was not tried, and the
        // full argument stays.
        EXPECT_EQ(std::string(argFile), c.pending ? given : "");
        EXPECT_EQ(ramHolds(data), c.downloaded);
        if (c.downloaded) {
            EXPECT_STRNE(profile.fileChecksum, "");
        }
        EXPECT_TRUE(bench().sim().violations().empty()) << bench().sim().violationText();
    }
}

TEST_F(StartupTest, ACommandChosenDuringTheStartUpDownloadWaitsForItsEnd)
{
    // Before the download's gauge makes every command refuse, a command dispatched from its
    // handshake would run an operation in the middle of the transfer.
    const Bytes data = pattern(100, 7);
    const std::string design = file("Design.mcs", intelFile(data));
    bool posted = false;
    // The hook is set before start(), because the download it has to catch happens inside that
    // call.
    bench().onWaiting = [&] {
        TFrame* fr = bench().frame();
        // This picks the moment when the design file's name is already in the profile but its
        // checksum is not, and no gauge is open yet. The posted flag keeps later waits from
        // queuing the command again.
        if (!posted && fr && profile.designFile[0] != '\0' && profile.fileChecksum[0] == '\0' && fr->gaugeOpen == 0) {
            posted = true;
            // PostMessage queues the command and returns, so the program decides when it is
            // dispatched, which is what this test examines.
            PostMessage(fr, WM_COMMAND, CM_OPTIONSBLANK, 0);
        }
    };
    start("ZRS256", design);
    ASSERT_FALSE(HasFatalFailure());
    // If the moment never came, no command was posted and the remaining checks would prove nothing
    // about waiting.
    EXPECT_TRUE(posted);
    EXPECT_TRUE(ramHolds(data));
    EXPECT_STRNE(profile.fileChecksum, "");
    EXPECT_EQ(messages, std::vector<std::string>{});
    // The blank check ran once the download was done.
    EXPECT_EQ(profile.passCount, 1);
    EXPECT_TRUE(bench().sim().violations().empty()) << bench().sim().violationText();
}

TEST_F(StartupTest, AFailedSetUpLeavesTheFileForTheDeviceDialog)
{
    // Set before start(), so that the device set-up made during start-up is the one that fails.
    bench().sim().config().gateArrayStatus = 1;
    const std::string design = file("later.mcs", intelFile(pattern(32, 1)));
    start("ZRS256", design);
    EXPECT_EQ(messages, std::vector<std::string>{TFrame::getMsg(MSG_CANNOT_RECONFIGURE)});
    // The failed set-up leaves no device selected, while the file argument below keeps its full
    // path.
    EXPECT_STREQ(profile.device, "");
    EXPECT_EQ(std::string(argFile), design);

    // The operator's first device dialog takes it.
    bench().sim().config().gateArrayStatus = 0;
    // The answer is scripted before selectDevice() is called, because the dialog opens and closes
    // within that call.
    bench().op.onDialog("SELECT_DEVICE_DIALOG").press(IDOK);
    EXPECT_EQ(f->selectDevice(0), 1);
    // The argument is emptied once the file is taken, so it is not there to be loaded a second
    // time.
    EXPECT_STREQ(argFile, "");
    EXPECT_STREQ(profile.designFile, "later.mcs");
    EXPECT_TRUE(ramHolds(pattern(32, 1)));
}

TEST_F(StartupTest, ExitInTheSearchTakesNothingFromTheCommandLine)
{
    // With a silent programmer the search ends in the set-up dialog, where the script presses
    // button 7. The quit awaited below follows from that.
    bench().sim().setFault(sim::Fault::Silence);
    bench().op.onDialog("SETUP_DIALOG").press(7);
    // The steps of start() are written out here because start() insists that runStartup() succeeds
    // and that a frame exists, which does not suit a program that quits during the search.
    copyText(argDevice, "ZRS256");
    ASSERT_EQ(bench().start(), -1);
    bench().runStartup();
    EXPECT_TRUE(bench().runUntil([&] { return bench().quitTaken(); }));
    EXPECT_STREQ(profile.device, "");
    EXPECT_EQ(bench().countShown("MESSAGE_BOX"), 0);
}

TEST_F(StartupTest, AResetLoadsTheSetUpAndTheDesignFileAgain)
{
    const Bytes data = pattern(200, 9);
    // The file lies in a subdirectory, so a reload that looked for the bare name in the program
    // directory would not find it.
    start("ZRS256", file("Design.mcs", intelFile(data), "work"));
    ASSERT_STREQ(profile.designFile, "Design.mcs");
    const std::string checksum = profile.fileChecksum;

    // The cases run in order on one running program and build on each other. The second leaves a
    // text in place of the file name, so the third has to put the name back, and it comes last
    // because it deletes the file.
    struct Case {
        const char* name;
        std::function<void(StartupTest&)> before;
        const char* designFileAfter;
        bool designSent;
        std::vector<int> shown;
    } cases[] = {
        {"design file in RAM", [](StartupTest&) {}, "Design.mcs", true, {}},
        {"after Load Master",
         [](StartupTest&) {
             copyText(profile.designFile, TFrame::getMsg(MSG_MASTER_LOADED));
             profile.fileChecksum[0] = '\0';
         },
         "MASTER LOADED", false, {}},
        {"design file gone meanwhile",
         [](StartupTest& t) {
             copyText(profile.designFile, "Design.mcs");
             std::remove((t.bench().dir() + "/work/Design.mcs").c_str());
         },
         "", false, {MSG_FILE_OPEN}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.before(*this);
        // RAM and gate array are wiped so that what is found afterwards can come only from the
        // reload. Otherwise the data of the first download would still satisfy ramHolds().
        bench().sim().state().ram.clear();
        bench().sim().state().gateArray = {};
        messages.clear();
        // The list of writes keeps growing over the cases, so the number before the reset is the
        // base for the comparison below.
        const size_t writes = bench().transfers->writes.size();
        PostMessage(f, WM_COMMAND, CM_OPTIONSRESET, 0);
        bench().runUntilIdle();
        EXPECT_GE(bench().sim().resetCount(), 1u);
        EXPECT_TRUE(bench().sim().state().gateArray.configured);
        EXPECT_EQ(bench().sim().state().algorithmFile.name, "ZRSALG1");
        EXPECT_STREQ(profile.device, "ZRS256");
        EXPECT_STREQ(profile.designFile, c.designFileAfter);
        EXPECT_EQ(ramHolds(data), c.designSent);
        // Only the algorithm block, or that and the design's records.
        EXPECT_EQ(bench().transfers->writes.size() - writes > 1, c.designSent);
        // The checksum must equal the one from start-up, which shows that the same file was read
        // again.
        if (c.designSent) {
            EXPECT_EQ(profile.fileChecksum, checksum);
        }
        std::vector<std::string> expected;
        for (int id : c.shown)
            expected.push_back(TFrame::getMsg(id));
        EXPECT_EQ(messages, expected);
        EXPECT_TRUE(bench().sim().violations().empty()) << bench().sim().violationText();
    }
}

TEST_F(StartupTest, NoReloadWhileBusyOrWithoutADevice)
{
    start("", "");
    // The traffic of the start-up is dropped, so the final check sees only what the two refused
    // calls sent.
    bench().sim().transcript().clear();
    EXPECT_EQ(f->reloadSetup(), 0);
    // The device is filled in by hand so that the second refusal can be due to the busy flag
    // alone.
    copyText(profile.device, "ZRS256");
    f->busyFlag = 1;
    EXPECT_EQ(f->reloadSetup(), 0);
    f->busyFlag = 0;
    EXPECT_TRUE(bench().sim().transcript().fromPc().empty());
}
