// The file commands through the real frame: Open File with the size test against the device, Save
// RAM to File with its overwrite question, Append Data with the second file behind the first and
// what its question posts.
#include <string>
#include <vector>

#include "support/filedialog_answers.h"
#include "ops_fixture.h"
#include "platform/filedialog.h"
#include "pure/hexwriter.h"
#include "resources/ids.h"
#include "resources/msgids.h"
#include "sim/programming.h"
#include "sim/transfer.h"
#include "pure/formats_testutil.h"
#include "ui/progdialogs.h"

using namespace ops_test;

namespace {

// An Intel file with `n` bytes of a pattern from address `from` on.
std::string mcsFile(uint32_t from, uint32_t n, uint8_t seed)
{
    // Each record carries up to 16 bytes, and a byte's value depends on its own address: (address
    // * 5 + seed) modulo 256. ramHolds computes the same formula, so a byte loaded at a wrong
    // address or from another file's seed tends to show.
    std::string out;
    for (uint32_t a = from; a < from + n; a += 16) {
        uint8_t data[16];
        // The last record is shortened to what remains: for n = 0x8001 from 0, the record at
        // 0x8000 holds a single byte.
        const uint32_t len = std::min<uint32_t>(16, from + n - a);
        for (uint32_t i = 0; i < len; ++i)
            data[i] = static_cast<uint8_t>((a + i) * 5 + seed);
        // The record's address field has 16 bits and no extended address record is written, so
        // from + n must not pass 0x10000.
        out += formats::intelRecord(0, static_cast<uint16_t>(a), data, len) + "\r\n";
    }
    return out + ":00000001FF\r\n";
}

// Fixture for the commands that open file dialogs. A test writes its input files into the bench
// directory, queues the operator's answers in the order the dialogs will open, and only then runs
// the command.
class FilesCommands : public OpsTest {
public:
    void SetUp() override
    {
        OpsTest::SetUp();
        transfer = sim::installTransferCommands(sim());
        programming = sim::installProgrammingCommands(sim(), ops);
        profile.promptAtProgramming = 0;
    }
    std::string path(const std::string& name) { return bench().dir() + "/" + name; }
    void write(const std::string& name, const std::string& content)
    {
        // Binary mode keeps the CR LF pairs from mcsFile exactly as they are on every platform.
        FILE* f = std::fopen(path(name).c_str(), "wb");
        // On failure this returns from write itself, before the null file is used; ASSERT macros
        // need a function returning void.
        ASSERT_NE(f, nullptr);
        std::fwrite(content.data(), 1, content.size(), f);
        std::fclose(f);
    }
    // The operator's next file dialog: the name typed and OK, or "" for Cancel.
    void pick(const std::string& typed)
    {
        // The name is captured by value because the lambda runs when the dialog opens, after pick
        // has returned.
        bench().op.onDialog("FILEOPENORD").then([typed](TDialog& d) {
            testsupport::answerFileDialog(static_cast<TOpenSaveDialog&>(d), typed);
        });
    }
    bool ramHolds(uint32_t from, uint32_t n, uint8_t seed)
    {
        // Takes RAM addresses, so it suits a file loaded at its own addresses; appended data is
        // compared by file address instead.
        for (uint32_t a = from; a < from + n; ++a)
            if (sim().state().ram.dataAt(a) != static_cast<uint8_t>(a * 5 + seed))
                return false;
        return true;
    }
    size_t memoryWrites() const { return transfer->writes.size(); }

    std::shared_ptr<sim::TransferState> transfer;
    std::shared_ptr<sim::ProgrammingState> programming;
};

TEST_F(FilesCommands, OpenFileDownloadsWhatFitsTheDevice)
{
    // ZRS256 holds 32768 bytes; an Intel file's length is its highest address.
    write("fits.mcs", mcsFile(0, 0x8001, 1));  // highest address 0x8000: equal fits
    // Starts from a value other than 2, so the check after the download proves that opening a file
    // changed it.
    profile.resetPolarity = 1;
    pick("fits.mcs");
    choose(CM_FILEDESIGNFILE);
    EXPECT_STREQ(profile.designFile, "fits.mcs");
    EXPECT_TRUE(ramHolds(0, 0x8001, 1));
    EXPECT_EQ(profile.resetPolarity, 2);  // Program asks for it again
    EXPECT_STRNE(profile.fileChecksum, "");
    EXPECT_TRUE(messages.empty());
}

// One byte more than the fitting file: the highest address is 0x8001, or 32769, against a size of
// 32768.
TEST_F(FilesCommands, OpenFileTooLargeAsksForAnotherDeviceAndCancelLeavesRam)
{
    write("big.mcs", mcsFile(0, 0x8002, 2));
    pick("big.mcs");
    // The size message leads on to the device selection; Cancel there becomes the result of
    // openFile.
    bench().op.onDialog("SELECT_DEVICE_DIALOG").press(IDCANCEL);
    EXPECT_EQ(frame->openFile(0), IDCANCEL);
    EXPECT_EQ(messages, std::vector<std::string>{text(MSG_FILE_TOO_LARGE)});
    // The chosen name stays in the profile although the download was given up, so the name alone
    // does not tell that RAM holds the file.
    EXPECT_STREQ(profile.designFile, "big.mcs");
    EXPECT_EQ(memoryWrites(), 0u);
}

TEST_F(FilesCommands, OpenFileForAPldKeepsItsSecurity)
{
    // A PLD whose secureOption must survive the choice of a file; 0x5A is also what the security
    // dialog stores for this device with Yes and the default nested choice.
    selectDevice("ZRCSML");
    profile.secureOption = 0x5A;
    // One letter is no fuse data, and openFile(1) still answers IDOK: the content is not judged at
    // this point.
    write("fuses.jed", "x");
    pick("fuses.jed");
    EXPECT_EQ(frame->openFile(1), IDOK);  // for a profile: chosen, not downloaded
    EXPECT_STREQ(profile.designFile, "fuses.jed");
    EXPECT_EQ(profile.secureOption, 0x5A);
    EXPECT_TRUE(commandBytes().empty());
}

TEST_F(FilesCommands, SaveRamAsksBeforeOverwritingAndReportsAFailedUpload)
{
    write("old.mcs", "keep");
    pick("old.mcs");
    bench().op.onDialog("MSG_BOX").press(IDCANCEL);  // "Overwrite Existing File?"
    // Cancel at the overwrite question does not end the command. The file dialog opens a second
    // time and takes this name, which is why two picks are queued for one choose.
    pick("new.mcs");
    choose(CM_FILECREATEFILE);
    EXPECT_EQ(formats_test::readBytes(path("old.mcs")), "keep");
    // The end record is the last line of an Intel file, so finding it shows that the save ran to
    // its end.
    EXPECT_NE(formats_test::readBytes(path("new.mcs")).find(":00000001FF"), std::string::npos);

    startRecording();
    // Only the memory read goes unanswered, so the upload fails while the rest of the link still
    // works.
    sim().setFault(sim::Fault::SilenceCommand, CMD_READ_MEMORY);
    pick("quiet.mcs");
    choose(CM_FILECREATEFILE);
    // Stops the test here if no message came, as back() on an empty vector is undefined.
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), text(MSG_CANNOT_CREATE_FILE));
    // A failed upload must not leave the abort flag set: processMessages returns at once while it
    // is 1.
    EXPECT_EQ(frame->abortFlag, 0);
}

TEST_F(FilesCommands, AppendPlacesTheSecondFileBehindTheFirstAndPostsTheChoice)
{
    write("first.mcs", mcsFile(0, 0x4000, 3));   // length value 0x3FFF
    write("second.mcs", mcsFile(0, 0x1000, 4));  // shifted to 0x4000
    // The button decides both the command posted and whether the RAM content counts as a loaded
    // master.
    const struct {
        int answer;
        unsigned posted;
        short masterLoaded;
    } cases[] = {{IDOK, CM_OPTIONSPROGRAM, 1}, {OPTIONS_EXTRA_BUTTON, CM_FILECREATEFILE, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.posted);
        // Both resets keep the second case from passing on the flag or the bytes that the first
        // case left behind.
        frame->masterLoaded = 0;
        sim().state().ram.clear();
        pick("first.mcs");
        pick("second.mcs");
        bench().op.onDialog("OPTIONS_DIALOG").press(c.answer);
        if (c.posted == CM_FILECREATEFILE)
            pick("");  // the posted Save RAM to File, cancelled
        // A position rather than an iterator, since the list grows during the command and an
        // iterator could go stale.
        const size_t before = bench().frameCommands().size();
        choose(CM_OPTIONSAPPEND);
        // The choice is only posted by the append, so the loop has to run before its effects are
        // complete.
        bench().runUntilIdle();
        EXPECT_EQ(frame->masterLoaded, c.masterLoaded);
        EXPECT_TRUE(ramHolds(0, 0x4000, 3));
        // The second file begins one past the first file's highest address, 0x3FFF + 1 = 0x4000.
        // Its byte a therefore lies at 0x4000 + a but keeps the value computed from a. ASSERT
        // stops at the first wrong byte instead of reporting up to 4096.
        for (uint32_t a = 0; a < 0x1000; ++a)
            ASSERT_EQ(sim().state().ram.dataAt(0x4000 + a), static_cast<uint8_t>(a * 5 + 4)) << a;
        const auto& cmds = bench().frameCommands();
        // Looks only behind the earlier commands, so a command from the previous case cannot
        // satisfy this one.
        EXPECT_NE(std::find(cmds.begin() + static_cast<long>(before), cmds.end(), c.posted), cmds.end());
    }
}

TEST_F(FilesCommands, AppendRefusesPldsAndCancelStopsIt)
{
    selectDevice("ZRBSML");
    // No file dialog answer is queued here: the refusal comes before any file is asked for.
    frame->appendData();
    EXPECT_EQ(messages, std::vector<std::string>{text(MSG_NOT_FOR_PLD)});

    selectDevice("ZRS256");
    // Drops the PLD refusal, so that the empty list below speaks for the cancelled append alone.
    messages.clear();
    write("first.mcs", mcsFile(0, 0x10, 3));
    pick("first.mcs");
    // Cancel comes at the second file, after the first was accepted. That no command bytes follow
    // shows that the first file is not downloaded until both are chosen.
    pick("");
    frame->appendData();
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(commandBytes().empty());
}

}  // namespace
