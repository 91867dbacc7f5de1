// Profile files through the real frame: saving (the summary, the name rule, the overwrite question,
// the five-step gauge, the thirteen lines), loading (device, option and design file set up in the
// programmer, Program asking nothing), deleting, a round trip for each family, and profiles from
// outside that are refused whole instead of half loaded.
#include <QDir>
#include <QFile>

#include <functional>
#include <string>
#include <vector>

#include "app/msgids.h"
#include "platform/filedialog.h"
#include "resources/ids.h"
#include "sim/operations.h"
#include "sim/programming.h"
#include "support/filedialog_answers.h"
#include "support/sampler.h"
#include "transfer_fixture.h"
#include "ui/profiledialogs.h"

using namespace transfer_test;

namespace {

// Profiles go through the frame's save, load, create and delete methods while queued answers fill
// the dialogs; the outcome is read from the disk, the global profile and the simulated programmer.
// profileText joins these constants with the variable lines, and the same text serves as expected
// output when saving and as input when loading. ProfileFiles supplies the design file and the
// file-dialog answers, and the fixtures for bad profiles and for creation build on it. Answers
// have to be queued before the frame method is called, because it runs its dialogs to the end.
const std::string C1 = ";Sorvik PROFILE FILE\r\n;Device Family\r\n";
const std::string C4 = ";Device\r\n";
const std::string C6 = ";Design File\r\n";
const std::string C8 = ";Security Option for PLD's.\r\n"
                       ";  (ZRBXXX = 'YES'or'NO') (ZRCXXX = 'READ'or'WRITE'or'READ AND WRITE'or'NO')\r\n";
// The word runs against resetPolarity's number: 1 (high) is written as NO, while 0 and the
// unchosen 2 are written as YES.
const std::string C11 = ";Reset Polarity Option.\r\n"
                        ";  'YES' - Always programming Low, 'NO' - do not program (active high).\r\n";

// The thirteen lines of a profile.
std::string profileText(const std::string& family, const std::string& device, const std::string& path,
                        const std::string& security, const std::string& polarity)
{
    // An empty value still gets its line end, so the lines after it keep their places. Count: 2 +
    // 1 + 1 + 1 + 1 + 1 + 2 + 1 + 2 + 1 = 13.
    return C1 + family + "\r\n" + C4 + device + "\r\n" + C6 + path + "\r\n" + C8 + security + "\r\n" + C11 +
           polarity + "\r\n";
}

// One Intel record line with its checksum.
std::string intelLine(uint16_t address, const std::vector<uint8_t>& data)
{
    // The checksum covers the length, both address bytes and the data; the record type 00 adds
    // nothing. The length has two hex digits, so data may hold at most 255 bytes.
    unsigned sum = static_cast<unsigned>(data.size()) + (address >> 8) + (address & 0xFF);
    char buf[16];
    formatText(buf, ":%02X%04X00", static_cast<unsigned>(data.size()), address);
    std::string line = buf;
    for (uint8_t b : data) {
        formatText(buf, "%02X", b);
        line += buf;
        sum += b;
    }
    // The value that brings the sum of all bytes to 0 modulo 256. For the design bytes of SetUp
    // the sum is 0x70C, so 0x100 - 0x0C gives F4. The outer mask turns 0x100 into 00 when the low
    // byte is already 0.
    formatText(buf, "%02X", (0x100 - (sum & 0xFF)) & 0xFF);
    return line + buf + "\r\n";
}

class ProfileFiles : public TransferTest {
public:
    void SetUp() override
    {
        TransferTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so without this check
        // the rest would go on with a half-built bench.
        if (HasFatalFailure())
            return;
        // The image checksum after a design download is an operation of the programmer's.
        operations = sim::installOperationCommands(sim());
        QDir(QString::fromStdString(bench().dir())).mkdir("designs");
        // None of the bytes is 0xFF, the value blank RAM reads as, so each address shows whether
        // the design arrived.
        design = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0x01, 0x02};
        // One data record at address 0, followed by the end-of-file record.
        file("designs/TOP.MCS", intelLine(0, design) + ":00000001FF\r\n");
        designDir = bench().dir() + "/designs";
    }

    // The operator's answer to the next file dialog: a name typed and OK, or Cancel for "".
    void answerFile(const std::string& typed)
    {
        // The step runs later, when the dialog opens, so typed is captured by value. Directory and
        // caption are noted before the answer closes the dialog.
        bench().op.onDialog("FILEOPENORD").then([this, typed](TDialog& d) {
            auto& f = static_cast<TOpenSaveDialog&>(d);
            openedIn.push_back(QDir::currentPath().toStdString());
            titles.push_back(f.GetCaption());
            testsupport::answerFileDialog(f, typed);
        });
    }

    // A serial-PROM job with a design file and reset polarity LOW.
    void serialPromJob()
    {
        selectDevice("ZRS256");
        copyText(profile.designDir, designDir.c_str());
        copyText(profile.designFile, "TOP.MCS");
        // 0 is LOW and appears in a saved profile as YES.
        profile.resetPolarity = 0;
    }

    // The canonical form resolves symbolic links, so a temporary directory reached through a link
    // still compares equal.
    std::string home() { return QDir(QString::fromStdString(bench().dir())).canonicalPath().toStdString(); }

    // Kept because the programming commands installed by a later test take the same state.
    std::shared_ptr<sim::OperationsState> operations;
    std::vector<uint8_t> design;
    std::string designDir;
    // One entry for each file dialog that ran its answer, so the sizes also tell how often a name
    // was asked for.
    std::vector<std::string> openedIn, titles;
};

// ---- saving ----

TEST_F(ProfileFiles, SaveWritesThirteenLinesBehindAFiveStepGauge)
{
    serialPromJob();
    // The job's directory differs from the program directory, so the test can see both where the
    // dialog opens and that the job's directory is put back.
    copyText(profile.curDir, designDir.c_str());
    bench().op.onDialog("SAVE_PROFILE_DIALOG").press(IDOK);
    answerFile("TEST");
    std::vector<int> percents;
    const uint64_t start = bench().clock().nowMs();
    {
        // Watches the gauge while saveProfile is running and notes a percentage only when it
        // changes. The block ends the sampler before the list is checked.
        testsupport::Sampler sampler(bench().clock(), [&] {
            if (frame->gaugeOpen && (percents.empty() || percents.back() != frame->gaugePercent))
                percents.push_back(frame->gaugePercent);
        });
        EXPECT_EQ(frame->saveProfile(), IDOK);
    }
    // The security line is blank for a serial PROM, and polarity 0 is written as YES.
    EXPECT_EQ(readBytes(path("TEST.PRO")), profileText("ZRSELK", "ZRS256", designDir + "/TOP.MCS", "", "YES"));
    EXPECT_EQ(percents, (std::vector<int>{20, 40, 60, 80, 100}));
    // The time is read from the bench clock: the five steps together take at least 1000 ms.
    EXPECT_GE(bench().clock().nowMs() - start, 1000u);
    EXPECT_STREQ(frame->profileName, "TEST.PRO");
    EXPECT_EQ(QDir(frame->profileDir).canonicalPath().toStdString(), home());
    // The dialog opened in the program directory; the job's directory is back afterwards.
    ASSERT_EQ(openedIn.size(), 1u);
    EXPECT_EQ(openedIn[0], home());
    EXPECT_EQ(titles[0], "Save Profile");
    EXPECT_EQ(std::string(profile.curDir), designDir);
    EXPECT_EQ(frame->busyFlag, 0);
    EXPECT_TRUE(messages.empty());
}

TEST_F(ProfileFiles, ProIsAppendedOnlyToANameWithoutADot)
{
    serialPromJob();
    const struct {
        const char* typed;
        // "TEST." already holds a dot, so nothing is added, although no extension follows it. The
        // four saved names all differ, so no overwrite question comes up.
        const char* saved;
    } cases[] = {{"TEST", "TEST.PRO"}, {"TEST.TXT", "TEST.TXT"}, {"TEST.", "TEST."}, {"job", "job.PRO"}};
    for (const auto& c : cases) {
        bench().op.onDialog("SAVE_PROFILE_DIALOG").press(IDOK);
        answerFile(c.typed);
        EXPECT_EQ(frame->saveProfile(), IDOK);
        EXPECT_STREQ(frame->profileName, c.saved);
        EXPECT_TRUE(QFile::exists(QString::fromStdString(path(c.saved)))) << c.saved;
    }
    // A name whose ".PRO" would not fit its field is not cut: the name is asked for again.
    bench().op.onDialog("SAVE_PROFILE_DIALOG").press(IDOK);
    answerFile("ABCDEFGHIJKLMNOP");
    // The rejected name leads to a second file dialog; this empty answer cancels it, and
    // saveProfile returns IDCANCEL.
    answerFile("");
    EXPECT_EQ(frame->saveProfile(), IDCANCEL);
    EXPECT_EQ(messages, std::vector<std::string>{text(MSG_INVALID_FORMAT)});
    // These are names a shortened or unextended save would have left behind.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path("ABCDEFGHIJKLMNOP.P"))));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path("ABCDEFGHIJKLMNOP"))));
}

TEST_F(ProfileFiles, OverwriteQuestionCancelAsksForANameAgain)
{
    serialPromJob();
    file("OLD.PRO", "old");
    bench().op.onDialog("SAVE_PROFILE_DIALOG").press(IDOK);
    answerFile("OLD");
    // Cancel here refuses only the overwriting: the name dialog opens again, and the empty answer
    // after it ends the save.
    bench().op.onDialog("MSG_BOX").press(IDCANCEL);
    answerFile("");
    const int beepsBefore = beeps();
    EXPECT_EQ(frame->saveProfile(), IDCANCEL);
    EXPECT_EQ(readBytes(path("OLD.PRO")), "old");
    EXPECT_EQ(openedIn.size(), 2u);
    EXPECT_EQ(beeps() - beepsBefore, 1);
    // The windows come in the order summary, file dialog, question, file dialog, so the question
    // has index 2. The size is asserted first because an index past the end would be undefined
    // behaviour.
    ASSERT_GE(bench().op.seen().size(), 3u);
    EXPECT_EQ(bench().op.seen()[2].texts.at(IDC_MSGBOX_TEXT), "Overwrite Existing File?");

    // OK to the question replaces the file.
    bench().op.onDialog("SAVE_PROFILE_DIALOG").press(IDOK);
    answerFile("OLD");
    bench().op.onDialog("MSG_BOX").press(IDOK);
    EXPECT_EQ(frame->saveProfile(), IDOK);
    EXPECT_EQ(readBytes(path("OLD.PRO")), profileText("ZRSELK", "ZRS256", designDir + "/TOP.MCS", "", "YES"));
}

TEST_F(ProfileFiles, SummaryChangeAndCancelWriteNothing)
{
    serialPromJob();
    for (int button : {SAVE_PROFILE_CHANGE, static_cast<int>(IDCANCEL)}) {
        bench().op.onDialog("SAVE_PROFILE_DIALOG").press(button);
        // The summary's button is returned unchanged, so a caller can tell Change from Cancel.
        EXPECT_EQ(frame->saveProfile(), button);
    }
    EXPECT_TRUE(openedIn.empty());
}

TEST_F(ProfileFiles, AProfileThatCannotBeWrittenIsTold)
{
    serialPromJob();
    file("TAKEN.PRO", "x");
    bench().op.onDialog("SAVE_PROFILE_DIALOG").press(IDOK);
    answerFile("TAKEN.PRO");
    // While the overwrite question is up, a directory takes the file's place: nothing can replace it.
    bench().op.onDialog("MSG_BOX")
        .then([&](TDialog&) {
            // The file goes first, because a directory cannot be made under a name that is still
            // taken.
            QFile::remove(QString::fromStdString(path("TAKEN.PRO")));
            QDir(QString::fromStdString(bench().dir())).mkdir("TAKEN.PRO");
        })
        .press(IDOK);
    // The result is still IDOK although nothing was written; the failure shows only in the
    // message.
    EXPECT_EQ(frame->saveProfile(), IDOK);
    EXPECT_EQ(messages, std::vector<std::string>{text(MSG_FILE_OPEN)});
    EXPECT_TRUE(QDir(QString::fromStdString(path("TAKEN.PRO"))).exists());
}

// ---- round trips ----

TEST_F(ProfileFiles, EachFamilysJobReadsBackTheSame)
{
    struct Case {
        const char* device;
        short resetPolarity;
        short secureOption;
        const char* designFile;
        const char* optionLine;  // the word the file holds
    } cases[] = {
        {"ZRS256", 1, 0, "TOP.MCS", "NO"},
        {"ZRS256", 0, 0, "TOP.MCS", "YES"},
        {"ZRS256", 2, 0, "", "YES"},
        {"ZRBMED", 2, 0x40, "A.PRG", "YES"},
        {"ZRBMED", 2, 0, "A.PRG", "NO"},
        {"ZRCMID", 2, 0x59, "B.JED", "WRITE"},
        {"ZRCMID", 2, 0x5A, "B.JED", "READ"},
        {"ZRCMID", 2, 0x5B, "B.JED", "READ AND WRITE"},
        {"ZRCMID", 2, 0, "B.JED", "NO"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.device) + " " + c.optionLine);
        selectDevice(c.device);
        copyText(profile.designDir, designDir.c_str());
        copyText(profile.designFile, c.designFile);
        profile.resetPolarity = c.resetPolarity;
        profile.secureOption = c.secureOption;
        // A copy, because the global profile is overwritten before the file is read back.
        const Profile written = profile;
        ASSERT_EQ(frame->writeProfile("RT.PRO"), 1);
        const std::string text = readBytes(path("RT.PRO"));
        // The search takes in the line ends on both sides, so READ is not found inside READ AND
        // WRITE, nor NO inside the explanatory lines.
        EXPECT_NE(text.find("\r\n" + std::string(c.optionLine) + "\r\n"), std::string::npos) << text;

        // Another job in between; reading the file brings the written one back.
        selectDevice("ZRBSML");
        copyText(profile.designFile, "OTHER.PRG");
        profile.resetPolarity = 1;
        profile.secureOption = 0x5B;
        profile.promptAtProgramming = 1;
        ASSERT_EQ(frame->readProfile("RT.PRO"), 1);
        EXPECT_STREQ(profile.device, written.device);
        EXPECT_STREQ(profile.family, written.family);
        EXPECT_EQ(profile.isPld, written.isPld);
        EXPECT_STREQ(profile.designFile, written.designFile);
        // An empty design file is saved without a path, so there is no directory to get back.
        if (written.designFile[0] != '\0') {
            EXPECT_STREQ(profile.designDir, written.designDir);
        }
        EXPECT_EQ(profile.promptAtProgramming, 0);
        if (written.isPld) {
            EXPECT_EQ(profile.secureOption, written.secureOption);
        } else {
            // Not chosen is written as LOW and comes back as LOW.
            EXPECT_EQ(profile.resetPolarity, written.resetPolarity == 1 ? 1 : 0);
        }
    }
    EXPECT_TRUE(messages.empty());
}

// ---- loading ----

TEST_F(ProfileFiles, LoadSetsTheProgrammerUpWithDeviceOptionAndDesign)
{
    file("JOB.PRO", profileText("ZRSELK", "ZRS256", designDir + "/TOP.MCS", "", "NO"));
    frame->resetMenu();
    answerFile("JOB.PRO");
    // Recording starts before the load, so the set-up and the design download fall within it.
    startRecording();

    frame->loadProfile();

    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_EQ(titles, std::vector<std::string>{"Select Profile"});
    EXPECT_EQ(openedIn, std::vector<std::string>{home()});
    EXPECT_STREQ(profile.device, "ZRS256");
    EXPECT_STREQ(profile.designFile, "TOP.MCS");
    EXPECT_EQ(profile.resetPolarity, 1);
    EXPECT_EQ(profile.promptAtProgramming, 0);
    EXPECT_STRNE(profile.fileChecksum, "");
    // The configuration and the algorithm went out, then the design file into RAM.
    EXPECT_EQ(sim().state().algorithmFile.name, "ZRSALG1");
    // The record starts at address 0, so design byte i belongs at RAM address i.
    for (size_t i = 0; i < design.size(); ++i)
        EXPECT_EQ(sim().state().ram.dataAt(static_cast<uint32_t>(i)), design[i]) << i;
    EXPECT_STREQ(frame->profileName, "JOB.PRO");

    // The design file's directory is the job's now, so a reload of the set-up sends it again.
    EXPECT_EQ(std::string(profile.curDir), designDir);
    // The RAM is cleared so that the bytes found below can only come from the second download.
    sim().state().ram.clear();
    EXPECT_EQ(frame->reloadSetup(), 1);
    EXPECT_STREQ(profile.designFile, "TOP.MCS");
    for (size_t i = 0; i < design.size(); ++i)
        EXPECT_EQ(sim().state().ram.dataAt(static_cast<uint32_t>(i)), design[i]) << i;
}

TEST_F(ProfileFiles, AfterALoadProgramAsksForNoOption)
{
    // Programming is installed on top of the same operations state that SetUp created.
    const auto programming = sim::installProgrammingCommands(sim(), operations);
    file("JOB.PRO", profileText("ZRSELK", "ZRS256", designDir + "/TOP.MCS", "", "YES"));
    answerFile("JOB.PRO");
    frame->loadProfile();
    // The prompt flag has to be 0 before Program runs; otherwise the missing polarity question
    // would prove nothing.
    ASSERT_EQ(profile.promptAtProgramming, 0);
    startRecording();

    frame->CmOptionsProgram();

    // The profile's polarity (LOW) was used: no polarity question came up.
    EXPECT_EQ(bench().countShown("POLARITY_DIALOG"), 0);
    EXPECT_EQ(profile.resetPolarity, 0);
    // One pass counted shows that programming ran to its end. The last message is printed on
    // failure, with a guard for an empty list.
    EXPECT_EQ(profile.passCount, 1) << (messages.empty() ? "" : messages.back());
}

TEST_F(ProfileFiles, LoadWithoutDesignFileSendsOnlyTheSetUp)
{
    // The word is in lower case and still gives 0x40. The path is empty, so only the configuration
    // and the algorithm go out.
    file("NODESIGN.PRO", profileText("ZRBREM", "ZRBMED", "", "yes", ""));
    answerFile("NODESIGN.PRO");
    startRecording();
    frame->loadProfile();
    EXPECT_TRUE(messages.empty());
    EXPECT_STREQ(profile.device, "ZRBMED");
    EXPECT_EQ(profile.isPld, 1);
    EXPECT_EQ(profile.secureOption, 0x40);
    EXPECT_STREQ(profile.designFile, "");
    EXPECT_EQ(sim().state().algorithmFile.name, "ZRBALG1");
    // These 16 addresses are where the design bytes would have gone; they still read as blank.
    for (size_t i = 0; i < 16; ++i)
        EXPECT_EQ(sim().state().ram.dataAt(static_cast<uint32_t>(i)), 0xFF);
}

TEST_F(ProfileFiles, ACpldProfileWithAnUnknownWordKeepsTheSecurityThereWas)
{
    file("ODD.PRO", profileText("ZRCADW", "ZRCMID", "", "SOMETIMES", ""));
    // Set before the load, because the unknown word leaves this value standing while the device is
    // taken from the file.
    profile.secureOption = 0x5A;
    answerFile("ODD.PRO");
    frame->loadProfile();
    EXPECT_STREQ(profile.device, "ZRCMID");
    EXPECT_EQ(profile.secureOption, 0x5A);
}

TEST_F(ProfileFiles, CancelAndAMissingProfileLeaveTheJob)
{
    serialPromJob();
    // An empty answer is Cancel: it brings no message, while the missing file below brings exactly
    // one. The job is the same after both.
    answerFile("");
    frame->loadProfile();
    EXPECT_TRUE(messages.empty());

    answerFile("MISSING.PRO");
    frame->loadProfile();
    EXPECT_EQ(messages, std::vector<std::string>{text(MSG_FILE_OPEN)});
    EXPECT_STREQ(profile.device, "ZRS256");
    EXPECT_STREQ(profile.designFile, "TOP.MCS");
}

// What a profile from outside gives: refused whole (nothing of it taken, nothing sent), or, for a
// design file that cannot be sent, the device and option without a design file.
struct BadProfile {
    const char* name;
    std::string text;
    int message;                 // the message shown (0: none of ours)
    const char* deviceAfter;     // the job's device afterwards
    const char* designAfter;     // and its design file
    // False means refused as a whole: no algorithm loaded, nothing sent after the handshake and
    // the polarity as before.
    bool setUpSent;              // the configuration went out
};

std::ostream& operator<<(std::ostream& os, const BadProfile& c) { return os << c.name; }

class ProfileFromOutside : public ProfileFiles, public testing::WithParamInterface<BadProfile> {};

TEST_P(ProfileFromOutside, GivesAClearMessageAndNoHalfJob)
{
    const BadProfile& c = GetParam();
    // The job before the load is ZRS256 with TOP.MCS and polarity 0. Refused rows complete enough
    // to hold a polarity word say NO, which would give 1, so a polarity taken too early is
    // noticed.
    serialPromJob();
    std::string text = c.text;
    // The table is built before any bench directory exists, so its rows carry this mark and the
    // real directory is filled in here.
    const std::string dirMark = "<designs>";
    if (const size_t at = text.find(dirMark); at != std::string::npos)
        text.replace(at, dirMark.size(), designDir);
    file("BAD.PRO", text);
    answerFile("BAD.PRO");
    startRecording();

    frame->loadProfile();

    if (c.message != 0) {
        ASSERT_FALSE(messages.empty());
        // The qualified name is needed because the local string text hides the fixture's function.
        // Only the first message is compared.
        EXPECT_EQ(messages.front(), TransferTest::text(c.message));
    }
    EXPECT_STREQ(profile.device, c.deviceAfter);
    EXPECT_STREQ(profile.designFile, c.designAfter);
    EXPECT_EQ(sim().state().algorithmFile.name.empty(), !c.setUpSent);
    if (!c.setUpSent) {
        EXPECT_TRUE(beyondHandshake().empty());
        EXPECT_EQ(profile.resetPolarity, 0);
    }
}

// Names too long for their field are refused, not cut. The last two rows name ZRS128 instead of
// the job's ZRS256, so it is visible that the device was taken although the design file failed.
INSTANTIATE_TEST_SUITE_P(
    Files, ProfileFromOutside,
    testing::Values(
        BadProfile{"DeviceNotInTheDatabase", profileText("ZRSELK", "ZRS999", "", "", "NO"), MSG_INVALID_PART,
                   "ZRS256", "TOP.MCS", false},
        BadProfile{"DeviceInLowerCase", profileText("ZRSELK", "zrs256", "", "", "NO"), MSG_INVALID_PART, "ZRS256",
                   "TOP.MCS", false},
        BadProfile{"TooFewLines", C1 + "ZRSELK\r\n" + C4 + "ZRS256\r\n", MSG_INVALID_FORMAT, "ZRS256", "TOP.MCS",
                   false},
        BadProfile{"EmptyFile", "", MSG_INVALID_FORMAT, "ZRS256", "TOP.MCS", false},
        BadProfile{"DesignNameOverItsField",
                   profileText("ZRSELK", "ZRS256", "/d/ABCDEFGHIJKLMNOPQRST.MCS", "", "NO"), MSG_INVALID_FORMAT,
                   "ZRS256", "TOP.MCS", false},
        BadProfile{"DesignDirectoryOverItsField",
                   profileText("ZRSELK", "ZRS256", "/" + std::string(130, 'd') + "/TOP.MCS", "", "NO"),
                   MSG_INVALID_FORMAT, "ZRS256", "TOP.MCS", false},
        BadProfile{"DeviceOverItsField", profileText("ZRSELK", std::string(25, 'Z'), "", "", "NO"),
                   MSG_INVALID_FORMAT, "ZRS256", "TOP.MCS", false},
        // The set-up goes out; the design file cannot, and the job names none.
        BadProfile{"MissingDesignFile", profileText("ZRSELK", "ZRS128", "<designs>/GONE.MCS", "", "NO"),
                   MSG_FILE_OPEN, "ZRS128", "", true},
        BadProfile{"DesignOfAnotherFamily", profileText("ZRSELK", "ZRS128", "<designs>/TOP.JED", "", "NO"),
                   MSG_INVALID_FORMAT, "ZRS128", "", true}),
    [](const testing::TestParamInfo<BadProfile>& info) { return std::string(info.param.name); });

// ---- creating ----

// What the operator answers in one pass of profile creation; "" ends the pass there with Cancel.
struct CreatePass {
    std::string device;      // typed in the device dialog
    bool secure;             // the option dialog's second choice
    // A negative value has a use of its own: it cancels the option dialog. 0 skips the security
    // dialog, and a positive value is the radio button to check there.
    int veskChoice;          // the CPLD family's kind of security (radio id), 0 when not asked
    std::string designFile;  // typed in the design-file dialog
    int summary;             // the summary's button
    std::string saveAs;      // typed in the save dialog
};

class ProfileCreate : public ProfileFiles {
public:
    void SetUp() override
    {
        ProfileFiles::SetUp();
        if (HasFatalFailure())
            return;
        // The content does not matter: creation only records the path, and nothing is sent to the
        // programmer.
        file("designs/B.JED", "x");
        file("designs/A.PRG", "x");
        // The job in the programmer before: a serial PROM with its design file.
        serialPromJob();
        copyText(profile.curDir, designDir.c_str());
        // Not 0, so a creation that reset the counters would be noticed.
        profile.passCount = 3;
        // Taken last, after the job is complete, because expectJobUnchanged compares against this
        // copy.
        before = profile;
    }

    // Queues one pass in the order its dialogs open and returns at the first cancelled one, so
    // that no answer is left over for a dialog that will not appear.
    void answer(const CreatePass& p)
    {
        auto& device = bench().op.onDialog("SELECT_DEVICE_DIALOG");
        if (p.device.empty()) {
            device.press(IDCANCEL);
            return;
        }
        device.setText(IDC_SELECT_EDIT, p.device).press(IDOK);
        auto& option = bench().op.onDialog("FEATURE_DIALOG");
        if (p.secure)
            option.check(IDC_FEATURE_SECOND);
        if (p.veskChoice < 0) {
            option.press(IDCANCEL);
            return;
        }
        option.press(IDOK);
        if (p.veskChoice > 0)
            bench().op.onDialog("SECURE_VESK_DIALOG").check(p.veskChoice).press(IDOK);
        // An empty name is queued as well, since the dialog does open and has to be cancelled.
        answerFile(p.designFile);
        if (p.designFile.empty())
            return;
        bench().op.onDialog("SAVE_PROFILE_DIALOG").press(p.summary);
        // Only OK in the summary leads to the save dialog; after Change or Cancel this answer
        // would stay unused.
        if (p.summary == IDOK)
            answerFile(p.saveAs);
    }

    // The job is the one before creation, and nothing went to the programmer.
    void expectJobUnchanged()
    {
        EXPECT_STREQ(profile.device, before.device);
        EXPECT_STREQ(profile.family, before.family);
        EXPECT_EQ(profile.isPld, before.isPld);
        EXPECT_STREQ(profile.designFile, before.designFile);
        EXPECT_STREQ(profile.designDir, before.designDir);
        EXPECT_STREQ(profile.curDir, before.curDir);
        EXPECT_EQ(profile.resetPolarity, before.resetPolarity);
        EXPECT_EQ(profile.secureOption, before.secureOption);
        EXPECT_EQ(profile.passCount, before.passCount);
        // Refers to recorded traffic, so the tests start recording before they call createProfile.
        EXPECT_TRUE(beyondHandshake().empty());
    }

    Profile before{};
};

TEST_F(ProfileCreate, TheWholeSequenceWritesTheProfileAndLeavesTheJob)
{
    // The radio button for reading becomes the word READ, and CPLD gets ".PRO" because it has no
    // dot. The polarity line stays blank for this family.
    answer({"ZRCMID", true, IDC_VESK_READ, designDir + "/B.JED", IDOK, "CPLD"});
    startRecording();
    frame->createProfile();

    EXPECT_EQ(readBytes(path("CPLD.PRO")), profileText("ZRCADW", "ZRCMID", designDir + "/B.JED", "READ", ""));
    EXPECT_STREQ(frame->profileName, "CPLD.PRO");
    expectJobUnchanged();
    EXPECT_TRUE(messages.empty());
}

TEST_F(ProfileCreate, ChangeStartsAgainAtTheDevice)
{
    // The first pass ends with Change, so its ZRS128 data must not show up in the file; the second
    // pass asks for everything again.
    answer({"ZRS128", false, 0, designDir + "/TOP.MCS", SAVE_PROFILE_CHANGE, ""});
    answer({"ZRBMED", true, 0, designDir + "/A.PRG", IDOK, "EPLD.PRO"});
    startRecording();
    frame->createProfile();

    EXPECT_EQ(bench().countShown("SELECT_DEVICE_DIALOG"), 2);
    EXPECT_EQ(readBytes(path("EPLD.PRO")), profileText("ZRBREM", "ZRBMED", designDir + "/A.PRG", "YES", ""));
    expectJobUnchanged();
}

TEST_F(ProfileCreate, CancelAnywhereWritesNothingAndLeavesTheJob)
{
    // Each row gets one dialog further than the row before it, so every dialog of a pass without
    // the security question is cancelled once.
    const CreatePass passes[] = {
        {"", false, 0, "", 0, ""},                                       // device dialog
        {"ZRS128", false, -1, "", 0, ""},                                // option dialog
        {"ZRS128", false, 0, "", 0, ""},                                 // design-file dialog
        {"ZRS128", false, 0, designDir + "/TOP.MCS", IDCANCEL, ""},       // summary
        {"ZRS128", false, 0, designDir + "/TOP.MCS", IDOK, ""},           // save dialog
    };
    for (const CreatePass& p : passes) {
        SCOPED_TRACE(p.device + " " + p.designFile);
        answer(p);
        startRecording();
        frame->createProfile();
        expectJobUnchanged();
    }
    // The CPLD family's security kind cancelled ends it too.
    bench().op.onDialog("SELECT_DEVICE_DIALOG").setText(IDC_SELECT_EDIT, "ZRCMID").press(IDOK);
    bench().op.onDialog("FEATURE_DIALOG").check(IDC_FEATURE_SECOND).press(IDOK);
    bench().op.onDialog("SECURE_VESK_DIALOG").press(IDCANCEL);
    frame->createProfile();
    expectJobUnchanged();
    // Checked once for all six cancelled attempts, since they share one directory.
    EXPECT_TRUE(QDir(QString::fromStdString(bench().dir())).entryList({"*.PRO"}).isEmpty());
}

// ---- deleting ----

TEST_F(ProfileFiles, DeleteAsksWithTheNameAndDeletesOnOk)
{
    file("GO.PRO", "x");
    file("STAY.PRO", "x");
    answerFile("STAY.PRO");
    // The first round refuses the deletion and the second confirms it, so both answers are checked
    // against files that exist.
    bench().op.onDialog("MSG_BOX").press(IDCANCEL);
    frame->deleteProfile();
    answerFile("GO.PRO");
    bench().op.onDialog("MSG_BOX").press(IDOK);
    frame->deleteProfile();

    EXPECT_TRUE(QFile::exists(QString::fromStdString(path("STAY.PRO"))));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path("GO.PRO"))));
    std::vector<std::string> questions;
    // File dialogs are recorded too, so the questions are picked out by the window's name.
    for (const auto& w : bench().op.seen())
        if (w.name == "MSG_BOX")
            questions.push_back(w.texts.at(IDC_MSGBOX_TEXT));
    EXPECT_EQ(questions, (std::vector<std::string>{"Delete STAY.PRO?", "Delete GO.PRO?"}));
    // The frame keeps the name chosen last, even though that file has been deleted.
    EXPECT_STREQ(frame->profileName, "GO.PRO");
    EXPECT_EQ(titles, (std::vector<std::string>{"Select Profile", "Select Profile"}));
}

}  // namespace
