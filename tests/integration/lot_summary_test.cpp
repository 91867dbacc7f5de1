// File > Lot Summary on the running frame: the lot-information dialog (its limits, the Enter rule,
// OK and Cancel, the empty second opening) and the summary printed to a PDF file, read back with
// pdftotext: every row, "MASTER LOADED", the lot lines, the cut at the right edge and the lines
// below the window left out.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>

#include <cstdlib>
#include <cstring>
#include <string>

#include "app/frame.h"
#include "platform/dialog.h"
#include "platform/printer.h"
#include "platform/system.h"
#include "pure/profile.h"
#include "pure/textutil.h"
#include "resources/ids.h"
#include "support/frame_tests.h"
#include "ui/logwin.h"

#include "support/pdf_text.h"

namespace {

using testsupport::pdfText;

// Each test scripts the operator's answers to LOG_DIALOG, posts the lot summary command and lets
// the frame handle it to the end. The fixture fills the frame and profile with known job values,
// answers the print dialog through a hook and points the printer at a PDF in a temporary
// directory. Results are read from the frame's lot fields, the count of print dialogs and the text
// of that PDF. Scripts and flags must be set before lotSummary(), because the dialogs open and
// close inside that call.
bool has(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

class LotSummary : public testsupport::RunningFrameTest {
protected:
    void SetUp() override
    {
        testsupport::RunningFrameTest::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so without this test the
        // lines below would run on a frame that never came up.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(out.isValid());
        pdf = out.filePath("summary.pdf");
        setenv("SORVIK_PRINT_PDF", pdf.toLocal8Bit().constData(), 1);
        // Reads acceptPrint when the dialog appears, so a test can still change it after SetUp.
        // The lambda holds this, which is why TearDown must clear the hook.
        TPrinter::SetDialogHook([this](QPrintDialog& d) {
            ++printDialogs;
            acceptPrint ? d.accept() : d.reject();
        });
        f->soundFlag = 1;
        copyText(f->operationName, "Verify");
        copyText(profile.device, "ZRS256");
        copyText(f->algoVersion, "1.00");
        copyText(f->profileName, "LINE3.PRO");
        copyText(profile.designFile, "TEST.MCS");
        copyText(profile.fileChecksum, "1A2B");
        profile.passCount = 12;
        profile.failCount = 3;
        // With 0 the profile and design file names are printed; the master test sets 1 before it
        // prints.
        f->masterLoaded = 0;
    }
    void TearDown() override
    {
        TPrinter::SetDialogHook({});
        // The environment belongs to the whole process, so the path would otherwise outlive this
        // test's directory.
        unsetenv("SORVIK_PRINT_PDF");
    }

    // The count is taken before posting, so commands handled earlier cannot end the wait. The wait
    // also needs an empty queue, so follow-up messages are done when the checks start.
    void lotSummary()
    {
        const size_t before = b.frameCommands().size();
        PostMessage(f, WM_COMMAND, CM_FILELOG, 0);
        b.runUntil([&] { return b.frameCommands().size() > before && platform::queuedMessageCount() == 0; });
        ASSERT_GT(b.frameCommands().size(), before);
    }
    // The operator fills the dialog and presses OK.
    void fillIn(const std::string& name, const std::string& number, const std::string& lot, const std::string& info)
    {
        // This only queues the answers; they are played when the dialog opens inside lotSummary().
        b.op.onDialog("LOG_DIALOG")
            .setText(IDC_LOG_OPERATORNAME, name)
            .setText(IDC_LOG_OPERATORNUMBER, number)
            .setText(IDC_LOG_LOTNUMBER, lot)
            .setText(IDC_LOG_LOTINFO, info)
            .press(IDOK);
    }
    std::string printed()
    {
        const std::string text = pdfText(pdf);
        // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_FALSE(text.empty()) << "nothing printed";
        return text;
    }

    QTemporaryDir out;
    QString pdf;
    bool acceptPrint = true;
    int printDialogs = 0;
};

TEST_F(LotSummary, PrintsEveryRow)
{
    // Covers both separators: the line breaks, with an empty line between them, and the tilde. The
    // frame keeps the text unchanged, and the tilde becomes a line break only in print.
    fillIn("Ada Lovelace", "1815", "LOT-42", "first line\r\n\r\nsecond~third");
    lotSummary();
    EXPECT_EQ(printDialogs, 1);
    EXPECT_STREQ(f->operatorName, "Ada Lovelace");
    EXPECT_STREQ(f->operatorNumber, "1815");
    EXPECT_STREQ(f->lotNumber, "LOT-42");
    EXPECT_STREQ(f->lotInfo, "first line\r\n\r\nsecond~third");

    const std::string text = printed();
    for (const char* want : {"Dovrel Sorvik Programmer", "Device Operation", "Verify", "Device", "ZRS256",
                             "Algorithm Version", "1.00", "Profile Name", "LINE3.PRO", "Design File", "TEST.MCS",
                             "File Checksum", "1A2B", "Pass", "12", "Fail", "Operator Name", "Ada Lovelace",
                             "Operator Number", "1815", "Lot Number", "LOT-42", "Lot Information", "first line",
                             "second", "third"})
        EXPECT_TRUE(has(text, want)) << want << "\n" << text;
    EXPECT_FALSE(has(text, "second~third")) << text;
    EXPECT_FALSE(has(text, "MASTER LOADED")) << text;
    // The lot lines stand one under the other, the empty one gone.
    const size_t first = text.find("first line"), second = text.find("second"), third = text.find("third");
    EXPECT_LT(first, second);
    EXPECT_LT(second, third);
    // The order checks would also hold for text on a single line, so this asks for a newline
    // between the two.
    EXPECT_NE(text.substr(first, second - first).find('\n'), std::string::npos);
}

TEST_F(LotSummary, MasterLoadedStandsForProfileAndDesignFile)
{
    f->masterLoaded = 1;
    fillIn("Op", "1", "L", "");
    lotSummary();
    const std::string text = printed();
    EXPECT_FALSE(has(text, "LINE3.PRO")) << text;
    EXPECT_FALSE(has(text, "TEST.MCS")) << text;
    const size_t once = text.find("MASTER LOADED");
    ASSERT_NE(once, std::string::npos) << text;
    // Searching on from one past the first hit proves a second one: one stands for the profile
    // name, the other for the design file.
    EXPECT_NE(text.find("MASTER LOADED", once + 1), std::string::npos) << text;
}

TEST_F(LotSummary, ValuePastTheRightEdgeIsCut)
{
    // 8 + 150 + 8 = 166 characters without a space. The head shows that the line was printed at
    // all; a missing tail shows it was cut and not wrapped.
    fillIn("Op", "1", "L", "HEADWORD" + std::string(150, 'w') + "TAILWORD");
    lotSummary();
    const std::string text = printed();
    EXPECT_TRUE(has(text, "HEADWORD")) << text;
    EXPECT_FALSE(has(text, "TAILWORD")) << text;
}

TEST_F(LotSummary, SecondOpeningIsEmptyAndCancelKeepsTheEarlierLot)
{
    fillIn("Ada", "7", "LOT-1", "note");
    lotSummary();
    ASSERT_EQ(printDialogs, 1);
    // Removes the first summary, so the later file check speaks for the cancelled run alone.
    QFile::remove(pdf);

    b.op.onDialog("LOG_DIALOG").setText(IDC_LOG_OPERATORNAME, "Someone Else").press(IDCANCEL);
    lotSummary();
    EXPECT_EQ(printDialogs, 1) << "Cancel prints nothing";
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_STREQ(f->operatorName, "Ada");
    EXPECT_STREQ(f->lotInfo, "note");

    const auto& seen = b.op.seen();
    // Fatal, because seen[1] below needs a second entry.
    ASSERT_EQ(seen.size(), 2u);
    for (int id : {IDC_LOG_OPERATORNAME, IDC_LOG_OPERATORNUMBER, IDC_LOG_LOTNUMBER, IDC_LOG_LOTINFO})
        EXPECT_EQ(seen[1].texts.at(id), "") << id;
    EXPECT_EQ(seen[1].caption, "Lot Summary");
    EXPECT_EQ(seen[1].texts.at(IDC_LOG_OPERATORNAMELABEL), "Operator Name:");
}

TEST_F(LotSummary, CancelInThePrintDialogKeepsTheNewLot)
{
    // The lot fields are stored before the print dialog is answered, so refusing to print does not
    // undo them.
    acceptPrint = false;
    fillIn("Grace", "9", "LOT-9", "");
    lotSummary();
    EXPECT_EQ(printDialogs, 1);
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_STREQ(f->operatorName, "Grace");
}

TEST_F(LotSummary, EditsTakeOneCharacterLessThanTheirLength)
{
    struct Case {
        int id;
        size_t accepted;
    };
    // The number is what the frame's field must hold afterwards, for example 39 characters for the
    // operator name.
    const Case cases[] = {
        {IDC_LOG_OPERATORNAME, 39}, {IDC_LOG_OPERATORNUMBER, 19}, {IDC_LOG_LOTNUMBER, 19}, {IDC_LOG_LOTINFO, 511}};
    auto& script = b.op.onDialog("LOG_DIALOG");
    // Types five characters too many into each edit: 44 for the name, of which 39 must remain.
    for (const Case& c : cases)
        script.type(c.id, std::string(c.accepted + 5, 'A'));
    script.press(IDOK);
    lotSummary();
    EXPECT_EQ(strlen(f->operatorName), 39u);
    EXPECT_EQ(strlen(f->operatorNumber), 19u);
    EXPECT_EQ(strlen(f->lotNumber), 19u);
    EXPECT_EQ(strlen(f->lotInfo), 511u);
}

TEST_F(LotSummary, EnterBreaksTheLineUpToTheSixthThenBeeps)
{
    std::string shown;
    int beepsAtSixth = 0;
    auto& script = b.op.onDialog("LOG_DIALOG");
    for (const char* line : {"1", "2", "3", "4", "5"})
        script.type(IDC_LOG_LOTINFO, line).key(VK_RETURN);
    // Five lines broken: the caret stands on the sixth line.
    script.type(IDC_LOG_LOTINFO, "6").then([&](TDialog&) { beepsAtSixth = platform::beepCount(); });
    // Both Enters fall on the sixth line, so each must beep and add nothing. The text is fetched
    // while the dialog is still open, to check the edit itself as well as the stored copy.
    script.key(VK_RETURN).key(VK_RETURN).then([&](TDialog& d) { shown = d.GetDlgItemTextString(IDC_LOG_LOTINFO); });
    script.press(IDOK);
    // Taken before the run, since the script plays inside lotSummary(). The first five Enters must
    // leave the count here, and the two refused ones raise it by 2.
    const int before = platform::beepCount();
    lotSummary();
    EXPECT_EQ(shown, "1\r\n2\r\n3\r\n4\r\n5\r\n6");
    EXPECT_EQ(beepsAtSixth, before);
    EXPECT_EQ(platform::beepCount(), before + 2);
    EXPECT_STREQ(f->lotInfo, "1\r\n2\r\n3\r\n4\r\n5\r\n6");
}

TEST_F(LotSummary, BusyOnlyBeepsAndHelpModeShowsTheTopic)
{
    // No dialog script is queued, because neither command may open LOG_DIALOG; the count of 0
    // below covers both.
    f->busyFlag = 1;
    int before = platform::beepCount();
    lotSummary();
    EXPECT_EQ(platform::beepCount(), before + 1);
    // Must be cleared first, or the second command would only beep again.
    f->busyFlag = 0;
    f->helpMode = 1;
    lotSummary();
    EXPECT_EQ(f->helpMode, 0);
    EXPECT_EQ(testsupport::helpShown(), "ctx-32");
    EXPECT_EQ(b.countShown("LOG_DIALOG"), 0);
    WinHelp(f, "", HELP_QUIT, 0);
}

// On a 640 x 480 screen (this test's own run: ctest starts it on such an offscreen screen) the
// summary window is 480 x 360 at (80, 60), and lot lines that start below its client area are not on
// the page.
TEST_F(LotSummary, SmallScreenWindowAndTheLinesBelowIt)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    if (screen.width() != 640 || screen.height() != 480) {
        // Its own run sets the screen up and says so; a run of the whole suite has another screen.
        ASSERT_EQ(std::getenv("SORVIK_SMALL_SCREEN_RUN"), nullptr) << "the 640 x 480 screen did not come up";
        GTEST_SKIP() << "runs on a 640 x 480 screen only";
    }
    LogWin window(f, "");
    ASSERT_TRUE(window.Create());
    window.Show(SW_HIDE);
    const TRect r = window.GetWindowRect();
    // The window is three quarters of the screen and centred: 640 * 3/4 = 480 and (640 - 480) / 2
    // = 80; 480 * 3/4 = 360 and (480 - 360) / 2 = 60.
    EXPECT_EQ(r.left, 80);
    EXPECT_EQ(r.top, 60);
    EXPECT_EQ(r.Width(), 480);
    EXPECT_EQ(r.Height(), 360);
    const int clientHeight = window.GetClientRect().Height();
    window.Destroy();
    // The check on the fifth line rests on this: a line starting at y = 360 is outside only if the
    // client area is shorter than that.
    ASSERT_LT(clientHeight, 360);

    // Six lines, 20 apart. LINEFOUR would start at 340, which may or may not be inside the client
    // area, so it is not checked.
    fillIn("Op", "1", "L", "LINEONE~LINETWO~LINETHREE~LINEFOUR~LINEFIVE~LINESIX");
    lotSummary();
    const std::string text = printed();
    for (const char* want : {"LINEONE", "LINETWO", "LINETHREE"})
        EXPECT_TRUE(has(text, want)) << want << "\n" << text;
    // At y = 360 and 380, below the client area.
    EXPECT_FALSE(has(text, "LINEFIVE")) << text;
    EXPECT_FALSE(has(text, "LINESIX")) << text;
}

}  // namespace
