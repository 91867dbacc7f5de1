// The device operations chosen as commands on the running frame against the simulated socket: what
// each sends, counts, shows and leaves in the job state, on its main path and on its failures.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "app/msgids.h"
#include "pure/replies.h"
#include "pure/protocol.h"
#include "integration/ops_fixture.h"
#include "resources/ids.h"

namespace {

using ops_test::Bytes;
using ops_test::OpsTest;

// Gives four upper-case hex digits with leading zeros, so 0xA3 becomes "00A3". The checksum fields
// of the job are compared with this text, not with a number.
std::string checksumOf(uint16_t sum)
{
    char buf[16];
    formatText(buf, "%04X", sum);
    return buf;
}

// ---- the main path of each operation ----

struct MainCase {
    const char* name;
    unsigned command;
    const char* device;
    // Compared with the whole recorded command list, so an operation that sends a second command
    // fails its case.
    uint8_t commandByte;
    int operationName;
    // May be null. It runs after the device is selected and the counts are spoiled but before
    // recording starts, so what it sets wins and what it sends is not judged.
    std::function<void(OpsTest&)> prepare;
    // Runs after the common expectations and is called without a null test, so a case has to
    // supply one even when it only looks for silence.
    std::function<void(OpsTest&)> check;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in failure output
// instead of the bytes of the struct.
void PrintTo(const MainCase& c, std::ostream* os) { *os << c.name; }

class OpsMainPath : public OpsTest, public testing::WithParamInterface<MainCase> {};

TEST_P(OpsMainPath, SendsItsCommandCountsAPassAndStoresItself)
{
    const MainCase& c = GetParam();
    selectDevice(c.device);
    profile.passCount = 7;  // another operation ran before: the counts start again
    profile.failCount = 3;
    // Makes the chosen command differ from the last one, which is what restarts the counts. With
    // the same command left here the 7 passes would go on to 8 instead of back to 1.
    frame->lastCommand = 0;
    if (c.prepare)
        c.prepare(*this);
    // Placed after the selection and the preparation, so that commandBytes() below speaks of the
    // chosen operation alone.
    startRecording();

    choose(c.command);

    EXPECT_EQ(commandBytes(), Bytes{c.commandByte});
    EXPECT_EQ(profile.passCount, 1);
    EXPECT_EQ(profile.failCount, 0);
    EXPECT_EQ(frame->lastCommand, static_cast<short>(c.command));
    EXPECT_EQ(std::string(frame->operationName), text(c.operationName));
    // The frame has to be idle again afterwards: a busy or abort flag or a timer left behind would
    // carry over into the next operation.
    EXPECT_EQ(frame->busyFlag, 0);
    EXPECT_EQ(frame->abortFlag, 0);
    EXPECT_FALSE(frame->timer->isTimerOn());
    c.check(*this);
}

INSTANTIATE_TEST_SUITE_P(
    Ops, OpsMainPath,
    testing::Values(
        MainCase{"LoadMaster", CM_OPTIONSLOAD, "ZRS256", CMD_LOAD_MASTER, MSG_OPERATION_LOAD_MASTER,
                 [](OpsTest& t) {
                     sim::Part p = sim::Part::programmed("master", OpsTest::DEVICE_SIZE);
                     p.device.resetPolarity = 1;
                     t.insert(p);
                     // Set apart from the part's own 1, so that finding 1 afterwards shows the
                     // load took the polarity from the device.
                     profile.resetPolarity = 2;
                 },
                 [](OpsTest& t) {
                     // After a load RAM is a copy of the device, so the device and file checksums
                     // of the job must both show the device's sum.
                     const std::string sum = checksumOf(t.socket().deviceChecksum());
                     EXPECT_EQ(profile.devChecksum, sum);
                     EXPECT_EQ(profile.fileChecksum, sum);
                     EXPECT_EQ(t.frame->masterLoaded, 1);
                     // With a master in RAM the design file field holds a fixed message text in
                     // place of a file name.
                     EXPECT_EQ(std::string(profile.designFile), OpsTest::text(MSG_MASTER_LOADED));
                     EXPECT_EQ(profile.resetPolarity, 1);
                     EXPECT_FALSE(t.socket().compareWithRam().differs);
                     EXPECT_TRUE(t.messages.empty());
                 }},
        MainCase{"BlankCheck", CM_OPTIONSBLANK, "ZRS256", CMD_BLANK_CHECK, MSG_OPERATION_BLANK_CHECK, nullptr,
                 [](OpsTest& t) { EXPECT_TRUE(t.messages.empty()); }},
        MainCase{"Signature", CM_OPTIONSSIGNATURE, "ZRBSML", CMD_READ_SIGNATURE, MSG_OPERATION_SIGNATURE, nullptr,
                 [](OpsTest& t) {
                     EXPECT_EQ(t.messages, std::vector<std::string>{OpsTest::text(MSG_DEVICE_SIGNATURE, "SIMDEV01")});
                 }},
        MainCase{"DeviceChecksum", CM_OPTIONSCHECKSUM, "ZRBSML", CMD_DEVICE_CHECKSUM, MSG_OPERATION_CHECKSUM,
                 [](OpsTest& t) { t.insert(sim::Part::programmed("p", 8192)); },
                 [](OpsTest& t) {
                     EXPECT_EQ(profile.devChecksum, checksumOf(t.socket().deviceChecksum()));
                     EXPECT_TRUE(t.messages.empty());
                 }},
        MainCase{"VerifyAgainstRam", CM_OPTIONSVERIFY, "ZRS256", CMD_VERIFY, MSG_OPERATION_VERIFY,
                 [](OpsTest& t) {
                     t.insert(sim::Part::programmed("p", OpsTest::DEVICE_SIZE));
                     // RAM is filled from the very part in the socket, so the verify has nothing
                     // to find. The master flag keeps it from asking for a design file, and
                     // polarity 2 means no choice, so polarity is not compared.
                     t.socket().loadIntoRam();
                     t.frame->masterLoaded = 1;
                     profile.resetPolarity = 2;
                 },
                 [](OpsTest& t) { EXPECT_TRUE(t.messages.empty()); }}),
    [](const testing::TestParamInfo<MainCase>& info) { return std::string(info.param.name); });

// ---- the counts ----

TEST_F(OpsTest, RepeatingAnOperationAddsToTheCountsAnotherStartsThemAgain)
{
    // The same command three times in a row: the first starts the counts and the next two add to
    // them, giving 3.
    for (int i = 0; i < 3; ++i)
        choose(CM_OPTIONSBLANK);
    EXPECT_EQ(profile.passCount, 3);
    insert(sim::Part::programmed("p", DEVICE_SIZE));
    // The answer is queued before the command because the box opens and must be answered while
    // choose() is still running. Cancel declines the erase offer, so the check counts as a
    // failure.
    bench().op.onDialog("MSG_BOX").press(IDCANCEL);
    choose(CM_OPTIONSBLANK);
    EXPECT_EQ(profile.passCount, 3);
    EXPECT_EQ(profile.failCount, 1);

    // A different command drops the 3 passes and 1 failure before it counts its own pass, leaving
    // 1 and 0.
    choose(CM_OPTIONSCHECKSUM);
    EXPECT_EQ(profile.passCount, 1);
    EXPECT_EQ(profile.failCount, 0);
}

// ---- Blank Check of a device that is not blank ----

struct NotBlankCase {
    const char* name;
    const char* device;
    int answer;        // to the erase offer: 1 Erase, 2 No
    bool eraseFails;
    // A successful erase turns the operation into a pass, although the check itself found the
    // device not blank.
    bool passed;
    const char* message;  // the failure shown after the offer, "" for none
    bool blankAfter;
};

void PrintTo(const NotBlankCase& c, std::ostream* os) { *os << c.name; }

class OpsNotBlank : public OpsTest, public testing::WithParamInterface<NotBlankCase> {};

TEST_P(OpsNotBlank, OffersToEraseIt)
{
    const NotBlankCase& c = GetParam();
    selectDevice(c.device);
    sim::Part p = sim::Part::programmed("p", 8192);
    p.eraseFails = c.eraseFails;
    insert(p);
    bench().op.onDialog("MSG_BOX").press(c.answer);
    startRecording();

    choose(CM_OPTIONSBLANK);

    // The offer comes first in every case. A failure text follows when the offer is declined or
    // the erase goes wrong, so the list has one or two entries.
    std::vector<std::string> want{"erase? " + text(MSG_DEVICE_NOT_BLANK)};
    if (*c.message)
        want.push_back(c.message);
    EXPECT_EQ(messages, want);
    EXPECT_EQ(profile.passCount, c.passed ? 1 : 0);
    EXPECT_EQ(profile.failCount, c.passed ? 0 : 1);
    EXPECT_EQ(socket().device().isBlank(), c.blankAfter);
    // The erase is sent on answer 1 alone, and no second blank check follows it: the list ends
    // with CMD_ERASE.
    EXPECT_EQ(commandBytes(), (c.answer == 1 ? Bytes{CMD_BLANK_CHECK, CMD_ERASE} : Bytes{CMD_BLANK_CHECK}));
}

// In EraseFails the answer is 1, so both commands go out. The simulated erase then fails, the
// offer is followed by the erase message, the counts are 0 and 1, and the part keeps its contents.
INSTANTIATE_TEST_SUITE_P(
    Ops, OpsNotBlank,
    testing::Values(NotBlankCase{"SerialPromNo", "ZRS256", 2, false, false, "Device FAILED Blank Check", false},
                    NotBlankCase{"SerialPromErase", "ZRS256", 1, false, true, "", true},
                    NotBlankCase{"EpldErase", "ZRBSML", 1, false, true, "", true},
                    NotBlankCase{"EraseFails", "ZRCSML", 1, true, false, "Device FAILED to Erase", false}),
    [](const testing::TestParamInfo<NotBlankCase>& info) { return std::string(info.param.name); });

// ---- Signature ----

TEST_F(OpsTest, SignatureShowsUnprintableBytesAsBlanks)
{
    selectDevice("ZRBSML");
    sim::Part p = sim::Part::programmed("p", 8192);
    // The bytes 00, 7F and C0 stand between printable letters and each must become one blank, not
    // vanish. With the final 20, a blank already, the eight bytes give the eight characters "A B C
    // D ".
    p.device.signature = {'\x41', '\x00', '\x42', '\x7F', '\x43', '\xC0', '\x44', '\x20'};
    insert(p);

    choose(CM_OPTIONSSIGNATURE);

    EXPECT_EQ(messages, std::vector<std::string>{text(MSG_DEVICE_SIGNATURE, "A B C D ")});
    EXPECT_EQ(profile.passCount, 1);
}

// The pass is counted before the box is answered, so Esc cannot take it back: the count stays 1
// although an abort is sent and reported. The abort flag is cleared again by the end.
TEST_F(OpsTest, EscInTheSignatureBoxCountsThePassThenAborts)
{
    selectDevice("ZRBSML");
    bench().op.onDialog("MESSAGE_BOX").escape();

    choose(CM_OPTIONSSIGNATURE);

    EXPECT_EQ(messages, (std::vector<std::string>{text(MSG_DEVICE_SIGNATURE, "SIMDEV01"), text(MSG_OPERATION_ABORTED)}));
    EXPECT_EQ(profile.passCount, 1);
    EXPECT_EQ(commandBytes(), (Bytes{CMD_READ_SIGNATURE, CMD_ABORT}));
    EXPECT_EQ(frame->abortFlag, 0);
}

// ---- Verify ----

struct PolarityCase {
    const char* name;
    const char* device;
    // 0 is low, 1 is high and 2 is no choice, in which case the device's polarity is not compared.
    short chosen;      // resetPolarity of the job
    uint8_t readBack;  // the device's polarity
    bool passed;
};

void PrintTo(const PolarityCase& c, std::ostream* os) { *os << c.name; }

class OpsVerifyPolarity : public OpsTest, public testing::WithParamInterface<PolarityCase> {};

TEST_P(OpsVerifyPolarity, SerialPromPolarityMustMatchTheChoice)
{
    const PolarityCase& c = GetParam();
    selectDevice(c.device);
    sim::Part p = sim::Part::programmed("p", 8192);
    p.device.resetPolarity = c.readBack;
    insert(p);
    // RAM comes from the same part, so the data cannot differ and polarity alone decides the
    // outcome.
    socket().loadIntoRam();
    frame->masterLoaded = 1;
    profile.resetPolarity = c.chosen;

    choose(CM_OPTIONSVERIFY);

    EXPECT_EQ(profile.passCount, c.passed ? 1 : 0);
    EXPECT_EQ(profile.failCount, c.passed ? 0 : 1);
    if (c.passed)
        EXPECT_TRUE(messages.empty());
    else
        EXPECT_EQ(messages, std::vector<std::string>{"Reset Polarity is HIGH.\nReset Polarity FAILED to Verify."});
}

// A choice of 0 against a read 1 fails on ZRS256, while the same pair passes on ZRBSML, where
// polarity is not compared.
INSTANTIATE_TEST_SUITE_P(Ops, OpsVerifyPolarity,
                         testing::Values(PolarityCase{"LowChosenHighRead", "ZRS256", 0, 1, false},
                                         PolarityCase{"HighChosenHighRead", "ZRS256", 1, 1, true},
                                         PolarityCase{"NotChosen", "ZRS256", 2, 1, true},
                                         PolarityCase{"PldUntested", "ZRBSML", 0, 1, true}),
                         [](const testing::TestParamInfo<PolarityCase>& info) { return std::string(info.param.name); });

TEST_F(OpsTest, VerifyNamesTheFirstDifferingAddress)
{
    sim::Part p = sim::Part::blank("p", DEVICE_SIZE);
    insert(p);
    socket().loadIntoRam();
    // Changed after RAM was filled, so this is the one address where the two differ. Done before
    // loadIntoRam(), the change would be in both and the verify would pass.
    socket().device().contents[0x1234] = 0x5A;
    frame->masterLoaded = 1;
    profile.resetPolarity = 2;

    choose(CM_OPTIONSVERIFY);

    // The address is shown in hex, and the low byte of the data is the changed byte 5A.
    EXPECT_EQ(messages, std::vector<std::string>{"Device FAILED to Verify, Addr=1234 Data=FFFFFF5A"});
    EXPECT_EQ(profile.failCount, 1);
}

// The load leaves masterLoaded set, which satisfies the verify's need for a reference. Changing
// the part in the socket does not clear it, so the copy is compared with the master still in RAM.
TEST_F(OpsTest, VerifyAfterLoadMasterAsksForNoFile)
{
    insert(sim::Part::programmed("master", DEVICE_SIZE));
    choose(CM_OPTIONSLOAD);
    insert(sim::Part::programmed("copy", DEVICE_SIZE));

    choose(CM_OPTIONSVERIFY);

    EXPECT_EQ(profile.passCount, 1);
    EXPECT_EQ(bench().countShown("FILEOPENORD"), 0);
}

// The design file Verify downloads first when RAM holds neither a master nor a design file.
class OpsVerifyDesign : public OpsTest {
public:
    void SetUp() override
    {
        OpsTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // test the set-up would go on with a half-built fixture.
        if (HasFatalFailure())
            return;
        // Intel HEX: four bytes 01 to 04 at address 0, then the end record. The checksum follows
        // from 04+01+02+03+04 = 0E, and 100 - 0E = F2.
        writeFile("design.mcs", ":0400000001020304F2\r\n:00000001FF\r\n");
        sim::Part p = sim::Part::blank("p", DEVICE_SIZE);
        // Puts 1 to 4 at addresses 0 to 3, the same bytes as the design, so a verify after the
        // download passes.
        for (int i = 0; i < 4; ++i)
            p.device.contents[static_cast<size_t>(i)] = static_cast<uint8_t>(i + 1);
        insert(p);
        copyText(profile.curDir, bench().dir().c_str());
        // An empty name together with masterLoaded 0 is the state in which Verify asks for a file.
        profile.designFile[0] = '\0';
        profile.resetPolarity = 2;
        frame->masterLoaded = 0;
        startRecording();
    }
};

TEST_F(OpsVerifyDesign, DownloadsTheChosenFileThenVerifiesAgainstIt)
{
    answerFile("design.mcs");
    choose(CM_OPTIONSVERIFY);

    EXPECT_STREQ(profile.designFile, "design.mcs");
    // The fourth byte of the design is 4, so the download reached RAM to its last byte.
    EXPECT_EQ(sim().state().ram.dataAt(3), 4);
    EXPECT_EQ(profile.fileChecksum, checksumOf(socket().ramChecksum()));
    EXPECT_EQ(profile.passCount, 1);
    EXPECT_TRUE(messages.empty());
}

// Esc and an empty answer part ways here: Esc gives up the verify and counts nothing, while an
// empty name goes on with whatever RAM holds.
TEST_F(OpsVerifyDesign, EscInTheFileDialogVerifiesNothing)
{
    answerFile("<esc>");
    choose(CM_OPTIONSVERIFY);

    EXPECT_TRUE(sentFrom(CMD_VERIFY).empty());
    EXPECT_EQ(profile.passCount, 0);
    EXPECT_EQ(profile.failCount, 0);
}

TEST_F(OpsVerifyDesign, IgnoreVerifiesWhatRamHolds)
{
    answerFile("");
    choose(CM_OPTIONSVERIFY);

    EXPECT_EQ(sentFrom(CMD_VERIFY), Bytes{CMD_VERIFY});
    EXPECT_EQ(profile.failCount, 1) << "RAM holds no design: the device differs";
    EXPECT_STREQ(profile.designFile, "");
}

TEST_F(OpsVerifyDesign, AFailedDownloadForgetsTheFileAndVerifiesNothing)
{
    transfers->faults.writeStatus.set(1);
    answerFile("design.mcs");
    choose(CM_OPTIONSVERIFY);

    // With the name cleared and no master loaded, the next Verify asks for a file again instead of
    // trusting a RAM that was not filled.
    EXPECT_STREQ(profile.designFile, "");
    EXPECT_TRUE(sentFrom(CMD_VERIFY).empty());
    EXPECT_EQ(profile.passCount + profile.failCount, 0);
}

// A design that reaches past the 8187 bytes of ZRS64 (and fits the 16384 of ZRS128).
class OpsVerifyLargeDesign : public OpsVerifyDesign {
public:
    void SetUp() override
    {
        OpsVerifyDesign::SetUp();
        if (HasFatalFailure())
            return;
        // The record starts at 0x2000 = 8192 and ends at 8195, beyond the 8187 bytes of ZRS64 but
        // well within 16384.
        writeFile("large.mcs", ":0420000001020304D2\r\n:00000001FF\r\n");
        selectDevice("ZRS64");
        // Already the size of ZRS128, so the verify can run as soon as that device is chosen, with
        // no change of part.
        insert(sim::Part::blank("p", 16384));
    }
};

TEST_F(OpsVerifyLargeDesign, AskForAnotherDeviceUntilTheDesignFits)
{
    answerFile("large.mcs");
    // Two answers for the same dialog, used in order. Choosing ZRS64 again does not help and
    // brings the message a second time; ZRS128 then fits, hence two messages before the verify.
    bench().op.onDialog("SELECT_DEVICE_DIALOG").setText(IDC_SELECT_EDIT, "ZRS64").press(IDOK);
    bench().op.onDialog("SELECT_DEVICE_DIALOG").setText(IDC_SELECT_EDIT, "ZRS128").press(IDOK);

    choose(CM_OPTIONSVERIFY);

    const std::string tooLarge = text(MSG_FILE_TOO_LARGE);
    // The verify does run and then fails: the design has 01 at 0x2000 where the blank part reads
    // FF.
    EXPECT_EQ(messages, (std::vector<std::string>{tooLarge, tooLarge, "Device FAILED to Verify, Addr=2000 Data=FFFFFFFF"}));
    EXPECT_STREQ(profile.device, "ZRS128");
    EXPECT_STREQ(profile.designFile, "large.mcs") << "the design file survives the device selection";
    EXPECT_EQ(sentFrom(CMD_VERIFY).front(), CMD_VERIFY);
}

// Cancelling keeps the name of the design file, unlike a failed download, but nothing is verified
// or counted.
TEST_F(OpsVerifyLargeDesign, NoDeviceChosenEndsTheVerify)
{
    answerFile("large.mcs");
    bench().op.onDialog("SELECT_DEVICE_DIALOG").press(IDCANCEL);

    choose(CM_OPTIONSVERIFY);

    EXPECT_EQ(messages, std::vector<std::string>{text(MSG_FILE_TOO_LARGE)});
    EXPECT_STREQ(profile.designFile, "large.mcs");
    EXPECT_TRUE(sentFrom(CMD_VERIFY).empty());
    EXPECT_EQ(profile.passCount + profile.failCount, 0);
}

}  // namespace
