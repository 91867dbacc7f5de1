// The frame core: construction and destruction of the run-time state, the window's sizing, the
// message map, the search for the programmer and the message pump that waits inside operations.
#include "app/frame.h"

#include "app/app.h"
#include "app/globals.h"
#include "app/logo.h"
#include "pure/textutil.h"
#include "platform/application.h"
#include "platform/diagnostics.h"
#include "platform/gadgets.h"
#include "platform/msgbox.h"
#include "platform/printer.h"
#include "platform/system.h"
#include "resources/ids.h"
#include "ui/setupdialog.h"
#include "resources/msgids.h"

#include <cstring>

namespace {

constexpr int BAUD_NAMES = 7;  // "AUTO" (MSG_AUTO), then "1200" ... "38400"

// Message boxes shown before any window of the program exists: no owner, a caption of one blank.
void startupFailure(int messageId)
{
    ::MessageBox(nullptr, TFrame::getMsg(messageId), " ", MB_OK);
}

void traceStackAvail()
{
    // The figure is not measured here: 0, as the trace format allows.
    formatText(traceBuf, "  stackAvail=%d", 0);
    dprint(traceBuf);
}

int heightOf(const TWindow* w)
{
    if (w == nullptr)
        return 0;
    const TRect r = w->GetWindowRect();
    return r.bottom - r.top;
}

}  // namespace

// In the order of the table; a handler that comes with a later feature is bound here in its place
// once it exists (the lines left as comments).
DEFINE_RESPONSE_TABLE1(TFrame, TDecoratedFrame)
    EV_WM_MENUSELECT,
    EV_COMMAND(CM_DEVICEINFO, CmDeviceInfo),
    EV_COMMAND(CM_FILELOG, CmFileLog),
    EV_COMMAND(CM_FILESELECTDEVICE, CmFileSelectDevice),
    EV_COMMAND(CM_FILEDESIGNFILE, CmFileDesignFile),
    EV_COMMAND(CM_FILEPROFILELOAD, CmFileProfileLoad),
    EV_COMMAND(CM_FILEPROFILECREATE, CmFileProfileCreate),
    EV_COMMAND(CM_FILEPROFILEDELETE, CmFileProfileDelete),
    EV_COMMAND(CM_FILECREATEFILE, CmFileCreateFile),
    EV_COMMAND(CM_OPTIONSAPPEND, CmOptionsAppend),
    EV_COMMAND(CM_OPTIONSPROGRAM, CmOptionsProgram),
    EV_COMMAND(CM_OPTIONSVERIFY, CmOptionsVerify),
    EV_COMMAND(CM_OPTIONSLOAD, CmOptionsLoad),
    EV_COMMAND(CM_OPTIONSBLANK, CmOptionsBlank),
    EV_COMMAND(CM_OPTIONSCHECKSUM, CmOptionsChecksum),
    EV_COMMAND(CM_OPTIONSSIGNATURE, CmOptionsSignature),
    EV_COMMAND(CM_OPTIONSCALIBRATE, CmOptionsCalibrate),
    EV_COMMAND(CM_OPTIONSDIAGNOSTICS, CmOptionsDiagnostics),
    EV_COMMAND(CM_OPTIONSCOMMUNICATIONS, CmOptionsCommunications),
    EV_COMMAND(CM_OPTIONSRESET, CmOptionsReset),
    EV_COMMAND(CM_OPTIONSHANDLERON, CmOptionsHandlerOn),
    EV_COMMAND(CM_OPTIONSHANDLEROFF, CmOptionsHandlerOff),
    EV_COMMAND(CM_OPTIONSSOUNDON, CmOptionsSoundOn),
    EV_COMMAND(CM_OPTIONSSOUNDOFF, CmOptionsSoundOff),
    EV_COMMAND(CM_OPTIONSSAVESETTINGS, CmOptionsSaveSettings),
    EV_COMMAND(CM_ABORTOPERATION, CmAbortOperation),
    EV_COMMAND(CM_HELPSEARCH, CmHelpSearch),
    EV_COMMAND(CM_HELPABOUT, CmHelpAbout),
    EV_COMMAND(CM_QUIT, CmQuit),
    EV_COMMAND(CM_INITIALIZE, CmInitialize),
    EV_COMMAND(CM_REINITIALIZE, CmReInitialize),
    EV_COMMAND_ENABLE(CM_OPTIONSHANDLEROFF, CommandEnabler),
    EV_COMMAND_ENABLE(CM_OPTIONSHANDLERON, CommandEnabler),
    EV_COMMAND_ENABLE(CM_FILEDESIGNFILE, CommandEnabler),
    EV_COMMAND_ENABLE(CM_OPTIONSPROGRAM, CommandEnabler),
    EV_COMMAND_ENABLE(CM_OPTIONSVERIFY, CommandEnabler),
    EV_COMMAND_ENABLE(CM_OPTIONSBLANK, CommandEnabler),
    EV_COMMAND_ENABLE(CM_OPTIONSLOAD, CommandEnabler),
    EV_COMMAND_ENABLE(CM_OPTIONSCHECKSUM, CommandEnabler),
    EV_COMMAND_ENABLE(CM_OPTIONSAPPEND, CommandEnabler),
    EV_COMMAND_ENABLE(CM_OPTIONSSIGNATURE, CommandEnabler),
    EV_COMMAND_ENABLE(CM_FILECREATEFILE, CommandEnabler),
    EV_WM_ENTERIDLE,
END_RESPONSE_TABLE;

TFrame::TFrame(TWindow* parent, const char* title, TWindow* client, bool trackMenuSelection)
    : TDecoratedFrame(parent, title, client, trackMenuSelection)
{
    dprint(" Start - Building TFrame");
    traceStackAvail();

    printer = nullptr;
    // No directory: the database is looked for in the current working directory.
    if (readDeviceDB("SORVIK.DB") == 0) {
        platform::reportUnreadableFile("SORVIK.DB");
        startupFailure(MSG_DB_OPEN_ERROR);
        platform::endProgram(1);
        return;
    }
    dprint("  Device DB Loaded");
    gfSio = nullptr;
    gfCp = nullptr;
    gfDf = nullptr;
    gfLs = nullptr;

    timer = new Timer();
    dprint("  Timer initialized");
    printer = new TPrinter();
    dprint("  Printer initialized");

    std::memset(&profile, 0, sizeof profile);
    copyText(appDir, startDir);
    copyText(profile.curDir, appDir);
    copyText(profileDir, appDir);

    abortFlag = 0;
    noPump = 0;
    inMenuSelect = 0;
    busyFlag = 0;
    logoShown = 0;
    quitPending = 0;
    helpMode = 0;
    handlerMode = 0;
    lastCommand = 0;
    gaugeOpen = 0;
    gaugeTotal = 0;
    gaugeCount = 0;
    gaugePercent = 0;
    toolTip = nullptr;
    algoAddress = 0x4000;
    soundFlag = 1;

    profile.family[0] = '\0';
    profile.device[0] = '\0';
    profile.designDir[0] = '\0';
    profile.designFile[0] = '\0';
    profile.devChecksum[0] = '\0';
    profile.fileChecksum[0] = '\0';
    profile.quantity = 1;
    profile.isPld = 0;
    profile.passCount = 0;
    profile.failCount = 0;
    profile.secureOption = 0;
    profile.promptAtProgramming = 1;
    profile.resetPolarity = 2;

    masterLoaded = 0;
    profileName[0] = '\0';
    operationName[0] = '\0';
    operatorName[0] = '\0';
    operatorNumber[0] = '\0';
    lotNumber[0] = '\0';
    lotInfo[0] = '\0';

    dprint("  Before reading ini file");
    iniFile = readIniFile("SORVIK.INI");
    if (iniFile == 0) {
        profile.commPort = -1;
        profile.baudRate = -1;
    }
    formatText(traceBuf, "  After reading ini file. iniFile=%d", iniFile);
    dprint(traceBuf);

    resetMenu();

    copyText(softwareVersion, getMsg(MSG_SOFTWARE_VERSION));
    firmwareVersion[0] = '\0';
    algoVersion[0] = '\0';
    adapterName[0] = '\0';

    for (int i = 0; i < BAUD_NAMES; ++i)
        copyText(baudName[i], getMsg(MSG_AUTO + i));
    baudName[BAUD_NAMES][0] = '\0';

    dprint("  Checking number of ports");
    portCount = getCommPorts();
    if (portCount == 0) {
        platform::reportPortFailures();
        startupFailure(MSG_NO_SERIAL_PORT);
        // The program's start deletes the frame, so that its destructor takes it down.
        platform::endProgram(1);
        return;
    }
    formatText(traceBuf, "  Number of ports = %d", portCount);
    dprint(traceBuf);
    commReady = 1;

    LoadAcceleratorTable(IDA_COMMANDS);

    traceStackAvail();
    dprint(" End - Building TFrame");
}

TFrame::~TFrame()
{
    // A frame whose construction ended at the database owns nothing yet (the timer comes right
    // after it): nothing to release, no step to trace.
    if (!timer)
        return;
    dprint(" Start - Deleting TFrame");
    delete timer;
    timer = nullptr;
    delete printer;
    printer = nullptr;
    deinitComm();
    dprint(" End - Deleting TFrame");
}

void TFrame::SetupWindow()
{
    TDecoratedFrame::SetupWindow();

    const TWindow* client = GetClientWindow();
    TRect clientRect = client ? client->GetWindowRect() : TRect(0, 0, 0, 0);
    const int width = clientRect.Width() + 2 * GetSystemMetrics(SM_CXBORDER);
    const int height = heightOf(client) + heightOf(statusBar) + heightOf(controlBar) +
                       2 * GetSystemMetrics(SM_CYBORDER) + GetSystemMetrics(SM_CYMENU) +
                       GetSystemMetrics(SM_CYCAPTION);
    MoveWindow(0, 0, width, height, true);
}

short TFrame::initProgrammer(int withLogo)
{
    noPump = 1;
    SetCursor(GetModule(), IDC_WAIT);
    dprint("  Start - initProgrammer ()");
    if (withLogo == 1)
        CmLogoOn();

    const short result = findProgrammer(profile.commPort, profile.baudRate);
    if (result == 2)
        PostQuitMessage(0);

    if (withLogo == 1)
        CmLogoOff();
    dprint("  End - initProgrammer ()");
    noPump = 0;
    SetCursor(GetModule(), IDC_ARROW);
    return result;
}

short TFrame::findProgrammer(int port, long baud)
{
    dprint("  Start - findProgrammer ()");
    short result = 0;
    for (;;) {
        SetCursor(GetModule(), IDC_WAIT);
        if (logoShown == 1 && logoWindow != nullptr) {
            logoWindow->SetFocus();
            logoWindow->UpdateWindow();
        }
        if (initSerialComm(static_cast<short>(port), baud) == 1) {
            result = 1;
            break;
        }
        beep();
        const int answer = initPortOptions();
        // A quit that arrived meanwhile (a termination signal) ends the search as Exit would.
        if (answer == SETUP_DIALOG_EXIT || quitPending == 1) {
            result = 2;
            break;
        }
        if (answer == SETUP_DIALOG_SETUP) {
            // The dialog only stores the choice; the next try opens the link with it.
            commSetupDialog(0);
            port = profile.commPort;
            baud = profile.baudRate;
        }
    }
    SetCursor(GetModule(), IDC_ARROW);
    dprint("  End - findProgrammer ()");
    return result;
}

void TFrame::processMessages()
{
    if (abortFlag != 0 || quitPending != 0)
        return;
    if (GetInputState() && (GetAsyncKeyState(VK_ESCAPE) & 0x8000) != 0)
        abortFlag = 1;
    if (noPump != 1) {
        if (TApplication* app = GetApplicationObject())
            app->PumpWaitingMessages();
    }
}
