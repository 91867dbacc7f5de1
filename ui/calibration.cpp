// The auto-calibration dialog and its reading loop over the frame's link. The replies have no time
// limit: a silent programmer holds the loop in its read until Esc.
#include "ui/calibration.h"

#include "app/app.h"
#include "app/frame.h"
#include "pure/protocol.h"
#include "pure/calibration.h"
#include "pure/textutil.h"
#include "resources/ids.h"
#include "app/msgids.h"
#include "ui/commands.h"
#include "ui/dialogtexts.h"

namespace {

constexpr CommandShape CALIBRATION_SHAPE{false, true, 2};
constexpr uint32_t HELP_CONTEXT = 2;
constexpr long READING_PAUSE_MS = 333;

constexpr ControlText TEXTS[] = {
    {IDC_CAL_PVCCLABEL, MSG_CAL_PVCC},
    {IDC_CAL_PVCCVOLTAGE, MSG_CAL_PVCC_VOLTAGE},
    {IDC_CAL_PVSPLABEL, MSG_CAL_PVSP},
    {IDC_CAL_PVSPVOLTAGE, MSG_CAL_HIGH_VOLTAGE},
    {IDC_CAL_PVPPLABEL, MSG_CAL_PVPP},
    {IDC_CAL_PVPPVOLTAGE, MSG_CAL_HIGH_VOLTAGE},
};
constexpr ControlText BUTTONS[] = {
    {IDOK, MSG_BUTTON_EXECUTE},
    {IDCANCEL, MSG_BUTTON_CANCEL},
    {IDC_HELP_BUTTON, MSG_BUTTON_HELP},
};

// The controls of the PVsp row, removed when the firmware has no such supply.
constexpr int PVSP_ROW[] = {IDC_CAL_PVSPLABEL, IDC_CAL_PVSPVOLTAGE, IDC_CAL_PVSPCURRENT, IDC_CAL_PVSPFRAME};

// The channels in reading order, with the line each one shows in.
struct Channel {
    uint8_t channel;
    int currentId;
};
constexpr Channel CHANNELS[] = {
    {CAL_PVCC, IDC_CAL_PVCCCURRENT},
    {CAL_PVSP, IDC_CAL_PVSPCURRENT},
    {CAL_PVPP, IDC_CAL_PVPPCURRENT},
};

// The set-up byte groups after the command byte, in order; the last one sets up PVsp.
struct SetupStep {
    uint8_t bytes[3];
    bool pvspOnly;
};
constexpr SetupStep SETUP_STEPS[] = {
    {{0x00, 0x02, 0x7F}, false},
    {{0x01, 0x00, 0xAA}, false},
    {{0x02, 0x00, 0xAA}, true},
};

}  // namespace

TCalibrationDialog::TCalibrationDialog(TFrame& frame, const char* resName)
    : TTestLoopDialog(frame, resName, HELP_CONTEXT)
{
}

TCalibrationDialog::~TCalibrationDialog() = default;

void TCalibrationDialog::SetupWindow()
{
    TDialog::SetupWindow();
    TApp::centerDialog(this);
    SetCaption(TFrame::getMsg(MSG_CAL_CAPTION));
    pvspPresent = 1;
    copyText(currentFormat, TFrame::getMsg(MSG_CAL_CURRENT_3));
    if (firmwareMajor(frame_.firmwareVersion) >= CAL_NO_PVSP_MAJOR) {
        pvspPresent = 0;
        copyText(currentFormat, TFrame::getMsg(MSG_CAL_CURRENT_1));
    }
    setControlTexts(*this, TEXTS);
    showZeroCurrents();
    if (!pvspPresent) {
        for (int id : PVSP_ROW)
            if (TWindow* control = GetDlgItem(id))
                control->Destroy();
    }
    setControlTexts(*this, BUTTONS);
}

void TCalibrationDialog::showCurrent(int id, float milliamps)
{
    char line[128];
    // The format is one of the program's own string-table texts, with one floating-point field.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    formatText(line, sizeof line, currentFormat, static_cast<double>(milliamps));
#pragma GCC diagnostic pop
    SetDlgItemText(id, line);
}

void TCalibrationDialog::showZeroCurrents()
{
    for (const Channel& c : CHANNELS)
        showCurrent(c.currentId, 0.0f);
}

void TCalibrationDialog::runCalibration()
{
    if (frame_.connectTest(1)) {
        running = 1;
        for (const SetupStep& step : SETUP_STEPS) {
            if (step.pvspOnly && !pvspPresent)
                continue;
            frame_.txChar(CMD_CAL_SETUP);
            for (uint8_t b : step.bytes)
                frame_.txChar(b);
            frame_.rxChar();
        }
        // Esc ends the loop as Cancel does, and no value read under an abort is shown.
        bool reading = true;
        while (reading && running && !frame_.abortFlag) {
            for (const Channel& c : CHANNELS) {
                if (c.channel == CAL_PVSP && !pvspPresent)
                    continue;
                frame_.txChar(CMD_CAL_READ);
                frame_.txChar(c.channel);
                frame_.rxChar();
                const short low = frame_.rxChar();
                const short high = frame_.rxChar();
                frame_.processMessages();
                if (!running || frame_.abortFlag || low < 0 || high < 0) {
                    reading = false;
                    break;
                }
                const auto value = static_cast<uint16_t>((high << 8) | low);
                showCurrent(c.currentId, calibrationMilliamps(c.channel, value));
                frame_.delayMS(READING_PAUSE_MS);
            }
        }
        showZeroCurrents();
        frame_.abortFlag = 0;
        frame_.txChar(CMD_CAL_END);
        frame_.rxChar();
    }
    frame_.abortFlag = 0;
}

void TFrame::autoCalibrateDialog()
{
    if (!connectTest(1))
        return;
    if (adapterCode != ADAPTER_CALIBRATION) {
        beep();
        messageBox(getMsg(MSG_INSTALL_CAL_ADAPTER), KIND_WARNING);
        return;
    }
    auto* dialog = new TCalibrationDialog(*this, "CALIBRATION_DIALOG");
    dialog->Execute();
    dialog->Destroy(IDCANCEL);
    delete dialog;
    UpdateWindow();
    // The calibration leaves the programmer set up for itself: the device is chosen again.
    resetMenu();
}

void TFrame::CmOptionsCalibrate()
{
    if (commandMayRun(*this, CALIBRATION_SHAPE))
        autoCalibrateDialog();
}
