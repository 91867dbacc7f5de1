// The main screen, the status line, the prompts, the progress gauge and the part-handler switches
// in the running frame, against the simulated programmer on the virtual clock.
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include <string>
#include <vector>

#include "app/app.h"
#include "app/frame.h"
#include "app/globals.h"
#include "app/logo.h"
#include "app/mainwindow.h"
#include "app/profile.h"
#include "pure/textutil.h"
#include "app/timer.h"
#include "platform/dialog.h"
#include "platform/gadgets.h"
#include "platform/gauge.h"
#include "platform/system.h"
#include "resources/ids.h"
#include "sim/protocol.h"
#include "support/devicearea_cases.h"
#include "support/frame_fixture.h"

namespace {

using testsupport::ScriptedOperator;

// Fixture for a frame that has started and is connected to the simulated programmer. The bench is
// built in the constructor, before SetUp starts the program, so a derived fixture that needs other
// start options has to hand them to this constructor. Tests call the frame's methods directly,
// script the operator through b.op, and read the result from the screen fields, the profile and
// the simulator's transcript.
class ScreenTest : public ::testing::Test {
protected:
    explicit ScreenTest(FrameBenchSetup setup = {}) : b(setup) {}
    void SetUp() override
    {
        ASSERT_EQ(b.start(), -1);
        ASSERT_TRUE(b.runStartup());
        // A frame without a working link would make the later checks fail for the wrong reason, so
        // the test stops here.
        ASSERT_EQ(f().commReady, 1);
    }

    TFrame& f() { return *b.frame(); }
    TMainWindow& screen() { return *dynamic_cast<TMainWindow*>(f().GetClientWindow()); }
    std::string field(int id) { return screen().GetDlgItemTextString(id); }
    // Writes the profile directly instead of going through the device dialogs. It redraws nothing
    // and sends nothing; a test that checks the screen calls drawDeviceArea itself.
    void selectDevice(const char* family, const char* device, short isPld)
    {
        copyText(profile.family, family);
        copyText(profile.device, device);
        profile.isPld = isPld;
    }
    // Take this count before the action and pass it to sentSince afterwards; the difference is
    // what the action sent. sentSince needs a count that is not beyond the transcript's end.
    size_t sentCount() { return b.sim().transcript().fromPc().size(); }
    std::vector<uint8_t> sentSince(size_t from)
    {
        auto all = b.sim().transcript().fromPc();
        return {all.begin() + static_cast<long>(from), all.end()};
    }

    FrameBench b;
};

// ---- the main screen ----

TEST(ScreenSetup, LabelsFromTheStringTableValuesEmptyAndTheStatusBarFont)
{
    // Uses its own bench instead of ScreenTest because the trace must be on before the start, and
    // because runStartup is left out: the quantity still reads 00000 here, while after the startup
    // it reads 1.
    FrameBenchSetup traced;
    traced.trace = 1;
    FrameBench b(traced);
    ASSERT_EQ(b.start(), -1);
    // The build of the main screen is traced, the stack figure before and after its controls.
    const std::string trace = b.trace();
    // Each search begins at the previous hit, so finding all four also proves their order. The
    // second stack search starts one further on so as not to find the first again. If an earlier
    // search misses, a later one may start over from the front, which is why all four positions
    // are checked.
    const size_t start = trace.find("->  Start - Building TMainWindow\r\n");
    const size_t stack1 = trace.find("->   stackAvail=", start);
    const size_t stack2 = trace.find("->   stackAvail=", stack1 + 1);
    const size_t end = trace.find("->  End - Building TMainWindow\r\n", stack2);
    EXPECT_TRUE(start != std::string::npos && stack1 != std::string::npos && stack2 != std::string::npos &&
                end != std::string::npos)
        << trace;
    auto* screen = dynamic_cast<TMainWindow*>(b.frame()->GetClientWindow());
    ASSERT_NE(screen, nullptr);
    // Labels and values that depend on a device are still empty, since none has been drawn yet;
    // the quantity is the exception.
    const std::pair<int, const char*> expected[] = {
        {IDC_MAIN_DEVICELABEL, "Device"},
        {IDC_MAIN_DESIGNFILELABEL, "Design File"},
        {IDC_MAIN_QUANTITYLABEL, "Program Quantity"},
        {IDC_MAIN_PASSLABEL, "Pass"},
        {IDC_MAIN_FAILLABEL, "Fail"},
        {IDC_MAIN_ALGOVERSIONLABEL, "Algorithm Version"},
        {IDC_MAIN_ADAPTERLABEL, "Socket Adapter"},
        {IDC_MAIN_FILECHECKSUMLABEL, "File Checksum"},
        {IDC_MAIN_DEVICECHECKSUMLABEL, "Device Checksum"},
        {IDC_MAIN_QUANTITY, "00000"},
        {IDC_MAIN_DEVICE, ""},
        {IDC_MAIN_PASS, ""},
        {IDC_MAIN_OPTIONLABEL, ""},
        {IDC_MAIN_OPTIONCOLON, ""},
        {IDC_MAIN_HANDLERCOLON, ""},
        {IDC_MAIN_DEVICECHECKSUM, ""},
    };
    for (const auto& [id, text] : expected)
        EXPECT_EQ(screen->GetDlgItemTextString(id), text) << "control " << id;

    // The status bar's font is the reference, so the check holds whatever font the platform
    // provides.
    const QFont barFont = b.frame()->statusBar->GetWindowFont();
    TWindow* controls[] = {screen->quantityEdit,     screen->deviceLabel,         screen->deviceText,
                           screen->designFileLabel,  screen->designFileText,      screen->quantityLabel,
                           screen->passLabel,        screen->passText,            screen->failLabel,
                           screen->failText,         screen->optionLabel,         screen->optionText,
                           screen->algoVersionLabel, screen->algoVersionText,     screen->adapterLabel,
                           screen->adapterText,      screen->fileChecksumLabel,   screen->fileChecksumText,
                           screen->deviceChecksumLabel, screen->deviceChecksumText, screen->handlerLabel,
                           screen->handlerText};
    for (TWindow* c : controls) {
        // Stops before the handle is used if a control was not created.
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->GetHandle()->font(), barFont) << "control " << c->GetId();
    }
}

// The device-area cases whose device the program's database holds: the frame draws what the rule
// decides, with the program's own texts.
std::vector<DeviceAreaCase> framedCases()
{
    // Called while the parameterised suite is being set up, before any frame exists, so it may
    // only look at the static table.
    std::vector<DeviceAreaCase> cases;
    for (const DeviceAreaCase& c : DEVICE_AREA_CASES)
        if (c.inDatabase)
            cases.push_back(c);
    return cases;
}

class ScreenDraw : public ScreenTest, public ::testing::WithParamInterface<DeviceAreaCase> {};

TEST_P(ScreenDraw, ShowsTheJobState)
{
    const DeviceAreaCase& c = GetParam();
    // The job state is written first and drawn once with drawDeviceArea; the screen does not
    // follow the profile by itself.
    selectDevice(c.family, c.device, c.isPld);
    copyText(profile.designFile, c.device[0] ? "DESIGN.MCS" : "");
    copyText(profile.fileChecksum, "BEEF");
    copyText(profile.devChecksum, "F00D");
    profile.resetPolarity = c.resetPolarity;
    profile.secureOption = c.secureOption;
    // Different numbers for pass and fail show a mix-up of the two fields, and the 0 must appear
    // as a digit, not as a blank.
    profile.passCount = 7;
    profile.failCount = 0;
    f().handlerMode = c.handlerMode;
    f().drawDeviceArea();

    EXPECT_EQ(field(IDC_MAIN_DEVICE), c.device);
    EXPECT_EQ(field(IDC_MAIN_PASS), "7");
    EXPECT_EQ(field(IDC_MAIN_FAIL), "0");
    EXPECT_EQ(field(IDC_MAIN_OPTIONLABEL), c.optionLabel);
    EXPECT_EQ(field(IDC_MAIN_OPTION), c.optionValue);
    EXPECT_EQ(field(IDC_MAIN_OPTIONCOLON), c.optionColon);
    EXPECT_EQ(field(IDC_MAIN_HANDLERLABEL), c.handlerLabel);
    EXPECT_EQ(field(IDC_MAIN_HANDLER), c.handlerValue);
    EXPECT_EQ(field(IDC_MAIN_HANDLERCOLON), c.handlerColon);
    // Hidden checksums are drawn as a single space, not as an empty text, although the profile
    // still holds both values.
    EXPECT_EQ(field(IDC_MAIN_FILECHECKSUM), c.checksumsShown ? "BEEF" : " ");
    EXPECT_EQ(field(IDC_MAIN_DEVICECHECKSUM), c.checksumsShown ? "F00D" : " ");
    EXPECT_EQ(field(IDC_MAIN_ALGOVERSION), f().algoVersion);
    EXPECT_EQ(field(IDC_MAIN_ADAPTER), f().adapterName);
    EXPECT_EQ(field(IDC_MAIN_QUANTITY), "1") << "drawing leaves the quantity alone";
}

INSTANTIATE_TEST_SUITE_P(JobStates, ScreenDraw, ::testing::ValuesIn(framedCases()),
                         [](const auto& info) { return deviceAreaCaseName(info.param); });

TEST_F(ScreenTest, ResetMenuForgetsTheDeviceAndKeepsTheOptions)
{
    selectDevice("ZRCADW", "ZRCMID", 1);
    copyText(profile.designFile, "A.JED");
    copyText(profile.devChecksum, "1234");
    copyText(profile.fileChecksum, "5678");
    copyText(f().algoVersion, "2.10");
    profile.secureOption = 0x5B;
    profile.resetPolarity = 1;
    profile.passCount = 4;
    profile.failCount = 2;
    f().drawDeviceArea();
    // Makes sure that the option was on the screen before the reset, so that the blank found
    // afterwards is the work of resetMenu.
    ASSERT_EQ(field(IDC_MAIN_OPTION), "READ AND WRITE");

    // Clears the job (device, family, file, checksums, algorithm version, counts) and redraws. The
    // PLD flag, the secure option and the polarity outlive it in the profile.
    f().resetMenu();
    EXPECT_STREQ(profile.device, "");
    EXPECT_STREQ(profile.family, "");
    EXPECT_STREQ(profile.designFile, "");
    EXPECT_STREQ(profile.devChecksum, "");
    EXPECT_STREQ(profile.fileChecksum, "");
    EXPECT_STREQ(f().algoVersion, "");
    EXPECT_EQ(profile.passCount, 0);
    EXPECT_EQ(profile.failCount, 0);
    EXPECT_EQ(profile.isPld, 1);
    EXPECT_EQ(profile.secureOption, 0x5B);
    EXPECT_EQ(profile.resetPolarity, 1);
    // ... and the screen shows the blanks.
    EXPECT_EQ(field(IDC_MAIN_DEVICE), "");
    // The option value is kept in the profile but not shown, because no device is selected any
    // more.
    EXPECT_EQ(field(IDC_MAIN_OPTION), " ");
    EXPECT_EQ(field(IDC_MAIN_DEVICECHECKSUM), " ");
    EXPECT_EQ(field(IDC_MAIN_PASS), "0");
    EXPECT_EQ(field(IDC_MAIN_ALGOVERSION), "");
}

TEST_F(ScreenTest, QuantityEditTakesFiveCharacters)
{
    QWidget* edit = screen().quantityEdit->GetHandle();
    // After the startup the field holds 1; without clearing it, that character would take up one
    // of the five places.
    screen().SetDlgItemText(IDC_MAIN_QUANTITY, "");
    edit->setFocus();
    QTest::keyClicks(edit, "123456");
    // The sixth key is dropped, and the first five characters stay.
    EXPECT_EQ(field(IDC_MAIN_QUANTITY), "12345");
}

TEST_F(ScreenTest, EnterAndEscOnTheMainScreenChangeNothing)
{
    QWidget* edit = screen().quantityEdit->GetHandle();
    edit->setFocus();
    // In an ordinary dialog these keys mean OK and Cancel and would close it. The main screen is
    // the frame's client window and has to stay.
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClick(edit, Qt::Key_Escape);
    QTest::keyClick(screen().GetHandle(), Qt::Key_Escape);
    // Lets posted messages run first, so that a delayed close would be seen by the checks below.
    b.runUntilIdle();
    EXPECT_TRUE(screen().IsWindow());
    EXPECT_TRUE(screen().IsWindowVisible());
    EXPECT_EQ(f().GetClientWindow(), &screen());
    EXPECT_FALSE(b.quitTaken());
    EXPECT_EQ(field(IDC_MAIN_QUANTITY), "1");
    EXPECT_TRUE(b.op.seen().empty());
}

TEST_F(ScreenTest, KeysInTheQuantityEditReachTheFramesAccelerators)
{
    // The frame's accelerators, as a recorder: Ctrl+D is taken, every other key goes on.
    std::vector<WPARAM> asked;
    // The return value decides: true takes the key away from the edit, false lets it be typed.
    // Both keys are asked for, but only the 9 arrives in the field.
    f().SetAcceleratorHandler([&](MSG& m) {
        // The press of the Ctrl key itself is left out, so the record holds just D and 9.
        if (m.wParam != VK_CONTROL)
            asked.push_back(m.wParam);
        return m.wParam == 'D';
    });
    QWidget* edit = screen().quantityEdit->GetHandle();
    screen().SetDlgItemText(IDC_MAIN_QUANTITY, "");
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_D, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_9);
    EXPECT_EQ(asked, (std::vector<WPARAM>{'D', '9'}));
    EXPECT_EQ(field(IDC_MAIN_QUANTITY), "9") << "the accelerator's key is eaten, the digit typed";
}

// ---- status line ----

struct StatusCase {
    const char* name;
    short logoShown;
    // Set while the user moves through a menu: the text still goes to the status bar, but it is
    // not written to the trace.
    short inMenuSelect;
    // Says where the text must appear; the other place has to keep its old text.
    bool inLogoCaption;
    bool traced;
};

class ScreenStatus : public ScreenTest, public ::testing::WithParamInterface<StatusCase> {
protected:
    // The options are needed before the base class is built, so traced() is static and touches no
    // member.
    ScreenStatus() : ScreenTest(traced()) {}
    static FrameBenchSetup traced()
    {
        FrameBenchSetup s;
        s.trace = 1;
        return s;
    }
};

TEST_P(ScreenStatus, GoesToTheStatusBarOrTheLogoCaption)
{
    const StatusCase& c = GetParam();
    TLogoWindow logo(&f(), "Sorvik Software Version: 4.30");
    ASSERT_TRUE(logo.Create());
    // A known text in the bar shows whether displayStatus left it alone.
    f().statusBar->SetHintText("before");
    // The frame only borrows this pointer; the logo lives on the test's stack.
    f().logoWindow = &logo;
    f().logoShown = c.logoShown;
    f().inMenuSelect = c.inMenuSelect;

    f().displayStatus("Screen status probe");

    // Takes the logo out of the frame before it goes out of scope, and before the checks.
    f().logoShown = 0;
    f().logoWindow = nullptr;
    f().inMenuSelect = 0;
    EXPECT_STREQ(f().statusBar->GetHintText(), c.inLogoCaption ? "before" : "Screen status probe");
    EXPECT_EQ(std::string(logo.GetCaption()),
              c.inLogoCaption ? "Screen status probe" : "Sorvik Software Version: 4.30");
    const bool traced = b.trace().find("->   STATUSLINE -> Screen status probe") != std::string::npos;
    EXPECT_EQ(traced, c.traced) << b.trace();
}

INSTANTIATE_TEST_SUITE_P(Where, ScreenStatus,
                         ::testing::Values(StatusCase{"StatusBar", 0, 0, false, true},
                                           StatusCase{"LogoCaption", 1, 0, true, true},
                                           StatusCase{"MenuSelectionNotTraced", 0, 1, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- progress gauge ----

struct GaugeCase {
    const char* name;
    // Number of steps expected. 0 is allowed: the gauge then stays at 0.
    unsigned long total;
    int steps;                 // displayScale calls before closing
    std::vector<int> shown;    // gauge value after each step
    // 1 brings the gauge to its final value even if steps are still missing, and pauses; 0 closes
    // at once with the percentage reached so far.
    int complete;              // closeScale argument
    // The final value need not be 100: three steps of 33 end at 99.
    int finalPercent;          // the last percentage shown (-1: none since it opened)
    short handlerMode;
    // 350 ms after a completed operation, 0 in handler mode or after a failed one.
    uint64_t pauseMs;          // time closeScale takes
};

class ScreenGauge : public ScreenTest, public ::testing::WithParamInterface<GaugeCase> {};

TEST_P(ScreenGauge, StepsAndClosesByItsRules)
{
    const GaugeCase& c = GetParam();
    f().handlerMode = c.handlerMode;
    f().statusBar->SetHintText("old status");
    f().openScale(c.total);
    // The reference taken on the next line needs a gauge that exists.
    ASSERT_NE(f().gauge, nullptr);
    TGauge& g = *f().gauge;
    // An open gauge marks the frame as busy; closing it clears the mark.
    EXPECT_EQ(f().busyFlag, 1);
    EXPECT_STREQ(f().statusBar->GetHintText(), "");
    EXPECT_EQ(g.GetId(), 208);
    EXPECT_EQ(g.GetParent(), f().statusBar);
    // The window text is a format for the percentage, with the percent sign doubled, and not the
    // text seen on the gauge.
    EXPECT_EQ(g.GetWindowTextString(), "%d%%");
    int lo = -1, hi = -1;
    g.GetRange(lo, hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 100);
    EXPECT_EQ(g.GetValue(), 0);
    const TRect field = f().statusBar->MessageGadget()->GetBounds();
    // The gauge lies exactly over the status bar's message field.
    EXPECT_EQ(g.GetHandle()->geometry(), QRect(field.left, field.top, field.Width(), field.Height()));

    std::vector<int> shown;
    for (int i = 0; i < c.steps; ++i) {
        f().displayScale();
        shown.push_back(g.GetValue());
    }
    EXPECT_EQ(shown, c.shown);

    const uint64_t before = b.clock().nowMs();
    // The frame lets go of its gauge here, so the checks that follow read the frame's fields and
    // no longer use g.
    f().closeScale(c.complete);
    EXPECT_EQ(b.clock().nowMs() - before, c.pauseMs);
    EXPECT_EQ(f().gaugePercent, c.finalPercent);
    EXPECT_EQ(f().gauge, nullptr);
    EXPECT_EQ(f().gaugeOpen, 0);
    EXPECT_EQ(f().busyFlag, 0);
}

// The expected values follow from whole-number arithmetic. Forty steps give 100 / 40 = 2 percent
// each, so two steps show 4 and the end is 80. With 150 steps a share per step would be 0, so the
// count is scaled instead: step 3 gives 3 * 100 / 150 = 2 and the last gives 100. Steps beyond the
// total stay at 100.
INSTANTIATE_TEST_SUITE_P(
    Gauges, ScreenGauge,
    ::testing::Values(
        GaugeCase{"ThreeStepsShow33_66_99", 3, 3, {33, 66, 99}, 1, 99, 0, 350},
        GaugeCase{"FortyStepsEndAt80", 40, 2, {2, 4}, 1, 80, 0, 350},
        GaugeCase{"HundredFiftyStepsEndAt100", 150, 3, {0, 1, 2}, 1, 100, 0, 350},
        GaugeCase{"MoreStepsThanTotalStay", 2, 4, {50, 100, 100, 100}, 1, 100, 0, 350},
        GaugeCase{"ZeroStepsStayAtZeroYetPause", 0, 2, {0, 0}, 1, -1, 0, 350},
        GaugeCase{"NoPauseInHandlerMode", 3, 1, {33}, 1, 99, 1, 0},
        GaugeCase{"FailedOperationGoesAtOnce", 3, 1, {33}, 0, 33, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScreenTest, NestedGaugeIsTheOuterOneAndTheFirstCloseEndsIt)
{
    f().openScale(10);
    TGauge* outer = f().gauge;
    f().displayScale();
    // Opening while open is ignored: the total stays 10 and the count stays 1, not 500 and 0.
    f().openScale(500);
    EXPECT_EQ(f().gauge, outer);
    EXPECT_EQ(f().gaugeTotal, 10u);
    EXPECT_EQ(f().gaugeCount, 1u);
    f().displayScale();
    // The step made inside the nested operation counts on the outer gauge: 2 of 10 is 20 percent.
    EXPECT_EQ(outer->GetValue(), 20);
    // The openings are not counted, so one close ends both and also clears the busy flag.
    f().closeScale(0);
    EXPECT_EQ(f().busyFlag, 0);
    EXPECT_EQ(f().gauge, nullptr);
    f().closeScale(1);  // closing while closed does nothing
    EXPECT_EQ(f().gaugeOpen, 0);
}

// ---- beep, prompts and the timer ----

TEST_F(ScreenTest, BeepOnlyWithSoundOn)
{
    for (short sound : {1, 0}) {
        f().soundFlag = sound;
        // The platform keeps the count across calls, so each round starts it at zero.
        platform::resetBeepCount();
        f().beep();
        EXPECT_EQ(platform::beepCount(), sound) << "soundFlag " << sound;
    }
}

// One prompt with its answer. What matters is the pair of abortBefore and abortOnCancel: with both
// set the prompt is skipped, while with abortOnCancel 0 it appears even during an abort and leaves
// the abort flag as it was.
struct PromptCase {
    const char* name;
    short abortBefore;
    int abortOnCancel;
    std::function<void(ScriptedOperator::Script&, FrameBench&)> answer;  // null: no prompt expected
    short abortAfter;
};

class ScreenPrompt : public ScreenTest, public ::testing::WithParamInterface<PromptCase> {};

TEST_P(ScreenPrompt, ShowsOrNotAndTurnsCancelIntoAnAbort)
{
    const PromptCase& c = GetParam();
    // A script is added only where a prompt is expected; countShown below proves that the other
    // case showed none.
    if (c.answer)
        c.answer(b.op.onDialog("MESSAGE_BOX"), b);
    f().abortFlag = c.abortBefore;
    // The return value is 0 in each of these cases, so a caller learns of a cancel only from
    // abortFlag.
    EXPECT_EQ(f().messagePrompt("Please Insert Device 1 of 2 in Socket", c.abortOnCancel, 2), 0);
    EXPECT_EQ(b.countShown("MESSAGE_BOX"), c.answer ? 1 : 0);
    EXPECT_EQ(f().abortFlag, c.abortAfter);
    // The argument is kept in the frame, also when the prompt was not shown.
    EXPECT_EQ(f().abortOnCancel, c.abortOnCancel);
    // Leaves no pending abort behind for the end of the test.
    f().abortFlag = 0;
}

INSTANTIATE_TEST_SUITE_P(
    Prompts, ScreenPrompt,
    ::testing::Values(
        PromptCase{"NothingWhileAborting", 1, 1, nullptr, 1},
        PromptCase{"ShownWhileAbortingWithoutAbortOnCancel", 1, 0,
                   [](ScriptedOperator::Script& s, FrameBench&) { s.press(IDOK); }, 1},
        PromptCase{"EscAborts", 0, 1, [](ScriptedOperator::Script& s, FrameBench&) { s.escape(); }, 1},
        PromptCase{"CloseBoxAborts", 0, 1, [](ScriptedOperator::Script& s, FrameBench&) { s.close(); }, 1},
        PromptCase{"OkGoesOn", 0, 1, [](ScriptedOperator::Script& s, FrameBench&) { s.press(IDOK); }, 0},
        PromptCase{"EscWithoutAbortOnCancel", 0, 0, [](ScriptedOperator::Script& s, FrameBench&) { s.escape(); },
                   0},
        PromptCase{"StartRequestIsOk", 0, 1,
                   [](ScriptedOperator::Script& s, FrameBench& b) {
                       // The programmer's start request closes the prompt without a button press
                       // and counts as OK, so no abort follows.
                       s.then([&b](TDialog&) { b.bench().link.sendStartRequest(); });
                   },
                   0}),
    [](const auto& info) { return std::string(info.param.name); });

struct TimerCase {
    const char* name;
    int which;  // 0 messagePrompt, 1 messageBox, 2 eraseDialog
    // Pressing OK gives 0 from messagePrompt but 1 from the other two.
    int result;
};

class ScreenTimerPause : public ScreenTest, public ::testing::WithParamInterface<TimerCase> {};

TEST_P(ScreenTimerPause, OpenPromptNeverTimesOutAndTheLimitCountsAnew)
{
    const TimerCase& c = GetParam();
    Timer& timer = *f().timer;
    ASSERT_EQ(timer.startTimer(40), 1);
    // One second of the 40 is left, so a limit that ran on under the prompt would surely expire
    // during the operator's 100 s.
    b.clock().advance(39000);
    // Stays -1 if the dialog's script did not run, which the check for 0 would show.
    short runningWhileUp = -1;
    // eraseDialog uses another dialog template than the two message calls.
    b.op.onDialog(c.which == 2 ? "MSG_BOX" : "MESSAGE_BOX")
        .then([&](TDialog&) {
            runningWhileUp = timer.isTimerRunning();
            b.clock().advance(100000);  // the operator takes his time
        })
        .press(IDOK);
    int result = c.which == 0   ? f().messagePrompt("Device is not blank", 1, 1)
                 : c.which == 1 ? f().messageBox("Device is not blank", 1)
                                : f().eraseDialog("Device is not blank");
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(runningWhileUp, 0);
    EXPECT_EQ(timer.isTimerRunning(), 1);
    EXPECT_EQ(timer.isTimeOut(), 0);
    // With only the remaining second carried over, the limit would be reached here. After 39 s it
    // is not, and the next second completes the 40.
    b.clock().advance(39000);
    EXPECT_EQ(timer.isTimeOut(), 0);
    b.clock().advance(1000);
    EXPECT_EQ(timer.isTimeOut(), 1) << "the whole 40 s again from the answer";
    timer.endTimer();
}

INSTANTIATE_TEST_SUITE_P(Pauses, ScreenTimerPause,
                         ::testing::Values(TimerCase{"MessagePrompt", 0, 0}, TimerCase{"MessageBox", 1, 1},
                                           TimerCase{"EraseDialog", 2, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScreenTest, MessageBoxResults)
{
    b.op.onDialog("MESSAGE_BOX").escape();
    b.op.onDialog("MESSAGE_BOX").press(IDOK);
    // Esc gives 2 and OK gives 1; the two scripts are used in the order they were added.
    EXPECT_EQ(f().messageBox("Overwrite", 3), 2);
    EXPECT_EQ(f().messageBox("Overwrite", 3), 1);
    EXPECT_EQ(f().timer->isTimerOn(), 0) << "a timer that is off stays off";
}

TEST_F(ScreenTest, StartRequestAnswersTheMessageBoxAndIsConsumed)
{
    b.op.onDialog("MESSAGE_BOX").then([&](TDialog&) { b.bench().link.sendStartRequest(); });
    // Both counts are taken before the box opens, so that exactly one received byte and no new
    // command can be demanded afterwards.
    const size_t received = b.sim().transcript().toPc().size();
    const size_t commands = b.frameCommands().size();
    EXPECT_EQ(f().messageDialog("Please Insert Device 1 of 3 in Socket", 2), 1);
    auto toPc = b.sim().transcript().toPc();
    ASSERT_EQ(toPc.size(), received + 1);
    EXPECT_EQ(toPc.back(), sim::START_REQUEST);
    // The byte that closed the box has been taken out of the receive buffer. Left there, it could
    // start the last command again.
    EXPECT_EQ(f().rxCharReady(), 0);
    // Nothing is left for the idle loop to repeat a command with.
    f().lastCommand = CM_OPTIONSVERIFY;
    b.runUntilIdle();
    EXPECT_EQ(b.frameCommands().size(), commands);
}

TEST_F(ScreenTest, CommandPostedDuringTheMessageBoxRunsAfterIt)
{
    constexpr unsigned PROBE = 0x7702;  // a command nobody handles: only its dispatch is seen
    // Stays -1 if the script did not run.
    int queuedWhileUp = -1;
    b.op.onDialog("MESSAGE_BOX")
        .then([&](TDialog&) {
            // Both messages are posted while the box is up. The box must neither dispatch them nor
            // take the main screen's IDOK for its own button.
            f().PostMessage(WM_COMMAND, PROBE);
            screen().PostMessage(WM_COMMAND, IDOK);
            queuedWhileUp = platform::queuedMessageCount(&f());
        })
        .press(IDOK);
    EXPECT_EQ(f().messageDialog("Comm Time-Out", 1), 1);
    EXPECT_EQ(queuedWhileUp, 2) << "the frame's and the main screen's messages";
    EXPECT_EQ(platform::queuedMessageCount(&f()), 2) << "still waiting when the box is gone";
    // Only the frame's own loop delivers them, after the box has returned.
    b.runUntilIdle();
    EXPECT_EQ(platform::queuedMessageCount(&f()), 0);
    ASSERT_FALSE(b.frameCommands().empty());
    EXPECT_EQ(b.frameCommands().back(), PROBE);
}

TEST_F(ScreenTest, QuestionBoxesThroughTheFrame)
{
    // Both calls open the same template, so the scripts are told apart by their order only.
    b.op.onDialog("MSG_BOX").press(IDCANCEL);
    b.op.onDialog("MSG_BOX").press(IDOK);
    EXPECT_EQ(f().msgBox("Delete DEMO.PRO?"), 2);
    EXPECT_EQ(f().eraseDialog("Device is not blank"), 1);
    // Guards the two indexed reads below.
    ASSERT_EQ(b.op.seen().size(), 2u);
    EXPECT_EQ(b.op.seen()[0].texts.at(IDOK), "OK");
    // The erase offer differs from the plain question by the text on its OK button; the result is
    // 1 in the same way.
    EXPECT_EQ(b.op.seen()[1].texts.at(IDOK), "&Erase");
    EXPECT_EQ(b.op.seen()[1].texts.at(IDC_MSGBOX_TEXT), "Device is not blank");
}

// ---- part-handler mode ----

enum class Peer { Ack, WrongAck, Silent };

// One switch of the part-handler mode: the state before it, how the programmer reacts, and what
// must be left on both sides.
struct HandlerCase {
    const char* name;
    bool switchOn;       // enableHandler, else disableHandler (from on)
    bool deviceSelected;
    bool busy;
    Peer peer;
    // Only its last byte is compared with the last byte sent, since the handshake goes out before
    // it. Empty means that nothing at all may be sent.
    std::vector<uint8_t> lastSent;  // the switch byte, or nothing
    const char* message;            // "" for none
    short handlerModeAfter;
    // The counts are cleared whenever the switch is carried out, even if the acknowledgement is
    // wrong or missing; only a refusal while busy keeps them.
    bool countsCleared;
};

class ScreenHandler : public ScreenTest, public ::testing::WithParamInterface<HandlerCase> {};

TEST_P(ScreenHandler, SwitchesAndTellsTheProgrammer)
{
    const HandlerCase& c = GetParam();
    // Any byte other than the expected acknowledgement will do here.
    if (c.peer == Peer::WrongAck)
        b.sim().config().handlerModeAck = 0x15;
    if (c.peer == Peer::Silent) {
        // A programmer whose algorithm has no handler mode takes the byte and answers nothing.
        b.sim().setFault(sim::Fault::SilenceCommand, sim::CMD_HANDLER_MODE_ON);
        b.sim().registerCommand(sim::CMD_HANDLER_MODE_OFF, 0, [](sim::Simulator&, const std::vector<uint8_t>&) {});
    }
    if (c.deviceSelected)
        selectDevice("ZRSELK", "ZRS64", 0);
    if (c.message[0])
        b.op.onDialog("MESSAGE_BOX").press(IDOK);
    // Starts from the opposite state, so that the switch has something to change.
    const short before = c.switchOn ? 0 : 1;
    f().handlerMode = before;
    f().busyFlag = c.busy ? 1 : 0;
    // Beeps are counted below, and they sound only with this flag on.
    f().soundFlag = 1;
    // Two different values other than zero, so that clearing, keeping and mixing up can be told
    // apart.
    profile.passCount = 5;
    profile.failCount = 6;
    platform::resetBeepCount();
    const size_t sent = sentCount();
    const uint64_t t0 = b.clock().nowMs();

    if (c.switchOn)
        f().enableHandler();
    else
        f().disableHandler();
    // The busy state was set by hand, so it is also cleared by hand.
    f().busyFlag = 0;

    auto bytes = sentSince(sent);
    if (c.lastSent.empty()) {
        EXPECT_TRUE(bytes.empty()) << "nothing goes to the programmer";
    } else {
        ASSERT_FALSE(bytes.empty());
        EXPECT_EQ(bytes.front(), sim::CMD_HANDSHAKE) << "the link is checked first";
        EXPECT_EQ(bytes.back(), c.lastSent.back());
    }
    EXPECT_EQ(b.countShown("MESSAGE_BOX"), c.message[0] ? 1 : 0);
    if (c.message[0]) {
        ASSERT_EQ(b.op.seen().size(), 1u);
        EXPECT_EQ(b.op.seen()[0].texts.at(IDC_MESSAGE_TEXT), c.message);
        EXPECT_EQ(b.op.seen()[0].caption, "Warning");
        EXPECT_EQ(platform::beepCount(), 1) << "a beep before the message";
    }
    // A missing answer is waited for at least 2 s on the bench's clock before the time-out message
    // comes.
    if (c.peer == Peer::Silent && !c.lastSent.empty()) {
        EXPECT_GE(b.clock().nowMs() - t0, 2000u);
    }
    if (c.busy) {
        EXPECT_EQ(platform::beepCount(), 1) << "refused with a beep";
    }
    // The frame's mode follows the user's choice even when the programmer did not confirm it.
    EXPECT_EQ(f().handlerMode, c.handlerModeAfter);
    EXPECT_EQ(profile.passCount, c.countsCleared ? 0 : 5);
    EXPECT_EQ(profile.failCount, c.countsCleared ? 0 : 6);
    if (c.countsCleared) {
        // The handler field goes blank, as a single space, when the mode is off.
        EXPECT_EQ(field(IDC_MAIN_HANDLER), c.handlerModeAfter ? "ON" : " ") << "redrawn";
        EXPECT_EQ(field(IDC_MAIN_PASS), "0");
    }
    // The simulator's own state is compared only where the switch byte went out and was
    // acknowledged; in the other cases the two sides may differ.
    if (!c.busy && c.peer == Peer::Ack && c.deviceSelected) {
        EXPECT_EQ(b.sim().state().handlerMode, c.handlerModeAfter == 1);
    }
}

// The last three rows send nothing, for two reasons. Without a device the switch still happens in
// the frame and clears the counts; while busy it is refused and everything keeps its value.
INSTANTIATE_TEST_SUITE_P(
    Switches, ScreenHandler,
    ::testing::Values(
        HandlerCase{"OnAcknowledged", true, true, false, Peer::Ack, {sim::CMD_HANDLER_MODE_ON}, "", 1, true},
        HandlerCase{"OffAcknowledged", false, true, false, Peer::Ack, {sim::CMD_HANDLER_MODE_OFF}, "", 0, true},
        HandlerCase{"WrongAcknowledge", true, true, false, Peer::WrongAck, {sim::CMD_HANDLER_MODE_ON},
                    "Invalid acknowledgement from the programmer.", 1, true},
        HandlerCase{"NoAcknowledge", true, true, false, Peer::Silent, {sim::CMD_HANDLER_MODE_ON}, "Comm Time-Out", 1,
                    true},
        HandlerCase{"NoDeviceSendsNothing", true, false, false, Peer::Ack, {}, "", 1, true},
        HandlerCase{"BusyOnlyBeeps", true, true, true, Peer::Ack, {}, "", 0, false},
        HandlerCase{"BusyOffOnlyBeeps", false, true, true, Peer::Ack, {}, "", 1, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct SendCase {
    const char* name;
    bool deviceSelected;
    Peer peer;
    // 1 also when there was nothing to send, so it does not prove that the programmer has
    // switched.
    short result;
};

class ScreenHandlerCommand : public ScreenTest, public ::testing::WithParamInterface<SendCase> {};

TEST_P(ScreenHandlerCommand, ReportsWhetherTheProgrammerAcknowledged)
{
    const SendCase& c = GetParam();
    if (c.peer == Peer::WrongAck)
        b.sim().config().handlerModeAck = 0x00;
    if (c.peer == Peer::Silent)
        b.sim().setFault(sim::Fault::SilenceCommand, sim::CMD_HANDLER_MODE_ON);
    if (c.deviceSelected)
        selectDevice("ZRBREM", "ZRBSML", 1);
    // Each failure shows a message box, which needs an answer before the call can return.
    if (c.result == 0)
        b.op.onDialog("MESSAGE_BOX").press(IDOK);
    // The frame's mode decides which switch byte is sent, here the one for on.
    f().handlerMode = 1;
    EXPECT_EQ(f().sendHandlerCommand(), c.result);
    // The cursor has to be restored on the failing paths as well.
    EXPECT_EQ(platform::currentCursor(), IDC_ARROW) << "the arrow again";
}

INSTANTIATE_TEST_SUITE_P(Results, ScreenHandlerCommand,
                         ::testing::Values(SendCase{"Acknowledged", true, Peer::Ack, 1},
                                           SendCase{"NothingToSend", false, Peer::Ack, 1},
                                           SendCase{"WrongByte", true, Peer::WrongAck, 0},
                                           SendCase{"Silence", true, Peer::Silent, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScreenTest, HandlerCommandFailsWithTheHandshake)
{
    selectDevice("ZRSELK", "ZRS64", 0);
    // Silences the whole programmer, not just the switch command, so the handshake already fails.
    b.sim().setFault(sim::Fault::Silence);
    b.op.onDialog("MESSAGE_BOX").press(IDOK);  // the handshake's own "not responding"
    // Only bytes sent after this point are searched; the handshake itself may be among them.
    const size_t sent = sentCount();
    f().handlerMode = 1;
    EXPECT_EQ(f().sendHandlerCommand(), 0);
    for (uint8_t byte : sentSince(sent))
        EXPECT_NE(byte, sim::CMD_HANDLER_MODE_ON) << "nothing is switched without an answer";
    // Lets the programmer answer again before the bench is taken down.
    b.sim().clearFault(sim::Fault::Silence);
}

}  // namespace
