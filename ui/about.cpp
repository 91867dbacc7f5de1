// About and Device Information. The about box reads the firmware version afresh with the handshake
// first, so it never shows a stale one and is not shown at all while the programmer is silent.
#include "ui/about.h"

#include "app/app.h"
#include "app/frame.h"
#include "pure/deviceinfo.h"
#include "pure/textutil.h"
#include "resources/ids.h"
#include "resources/msgids.h"
#include "ui/commands.h"

namespace {

// Device Information removes the tool tip first, beeps while busy and has no help topic.
constexpr CommandShape DEVICE_INFO_SHAPE{true, true, NO_HELP_TEST};

// About has no busy beep: while busy it does nothing at all (tested before the shape runs).
constexpr CommandShape ABOUT_SHAPE{false, false, 25};

// A label, one blank and a version.
void versionLine(char (&line)[128], int labelId, const char* version)
{
    copyText(line, TFrame::getMsg(labelId));
    appendText(line, " ");
    appendText(line, version);
}

}  // namespace

TAboutDialog::TAboutDialog(TFrame& frame, const char* resName) : TDialog(&frame, resName), frame_(frame) {}

TAboutDialog::~TAboutDialog() = default;

void TAboutDialog::SetupWindow()
{
    TDialog::SetupWindow();
    TApp::centerDialog(this);
    SetDlgItemText(IDC_ABOUT_NAME, TFrame::getMsg(MSG_ABOUT_NAME));
    SetDlgItemText(IDC_ABOUT_NOTICE, TFrame::getMsg(MSG_ABOUT_NOTICE));
    char line[128];
    versionLine(line, MSG_LOGO_CAPTION, frame_.softwareVersion);
    SetDlgItemText(IDC_ABOUT_SOFTWARE, line);
    versionLine(line, MSG_FIRMWARE_VERSION_LABEL, frame_.firmwareVersion);
    SetDlgItemText(IDC_ABOUT_FIRMWARE, line);
    SetDlgItemText(IDOK, TFrame::getMsg(MSG_BUTTON_OK));
}

void TFrame::aboutDlgBox(int)
{
    const short answered = connectTest(1);
    removeToolTip();
    if (!answered)
        return;
    auto* dialog = new TAboutDialog(*this, "IDD_ABOUT");
    dialog->SetCaption(getMsg(MSG_ABOUT_CAPTION));
    dialog->Execute();
    dialog->Destroy(IDCANCEL);
    delete dialog;
}

void TFrame::CmHelpAbout()
{
    if (busyFlag != 0)
        return;
    if (!commandMayRun(*this, ABOUT_SHAPE))
        return;
    aboutDlgBox(1);
}

TDeviceInfoDialog::TDeviceInfoDialog(TFrame& frame, const char* resName) : TDialog(&frame, resName), frame_(frame) {}

TDeviceInfoDialog::~TDeviceInfoDialog() = default;

void TDeviceInfoDialog::SetupWindow()
{
    TDialog::SetupWindow();
    TApp::centerDialog(this);
    SetDlgItemText(IDOK, TFrame::getMsg(MSG_BUTTON_OK));
    static_assert(sizeof(DeviceInfoRecord) == DEVICE_INFO_SIZE);
    const DeviceInfoTexts t = deviceInfoTexts(reinterpret_cast<const unsigned char*>(&frame_.deviceInfo));
    SetDlgItemText(IDC_DEVINFO_STATE, t.state);
    SetDlgItemText(IDC_DEVINFO_MANUFACTURER, t.manufacturer);
    SetDlgItemText(IDC_DEVINFO_DEVICEID, t.deviceId);
    SetDlgItemText(IDC_DEVINFO_SIGNATURE, t.signature);
}

void TFrame::showDeviceInfo()
{
    // A failed read has told the operator why.
    if (getDeviceInfo() != 1)
        return;
    auto* dialog = new TDeviceInfoDialog(*this, "DEVICE_INFO_DIALOG");
    dialog->Execute();
    dialog->Destroy(IDCANCEL);
    delete dialog;
    UpdateWindow();
}

void TFrame::CmDeviceInfo()
{
    if (commandMayRun(*this, DEVICE_INFO_SHAPE))
        showDeviceInfo();
}
