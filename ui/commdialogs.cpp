// The communications dialog and its driver. A change of port or rate made from the Options menu
// re-opens the link at once (and, when that fails, the previous link again) and loads the device's
// set-up over it; from the programmer search the choice is only stored, and the search tries it.
#include "ui/commdialogs.h"
#include "ui/dialogtexts.h"

#include "app/app.h"
#include "app/frame.h"
#include "app/globals.h"
#include "app/msgids.h"
#include "pure/textutil.h"
#include "platform/controls.h"
#include "platform/system.h"
#include "pure/settingsfile.h"
#include "resources/ids.h"

#include <cstring>

namespace {

constexpr int COMM_HELP_CONTEXT = 3;
constexpr int HELP_BUTTON = 4;
constexpr short PORTS = 4;
constexpr short UNKNOWN_PORT_SHOWN = 1;   // a port number outside 0..3 shows as COM2
constexpr short UNLISTED_PORT_VALUE = 3;  // a port text that is none of the names gives COM4

constexpr ControlText TEXTS[] = {
    {IDC_COMM_BAUDLABEL, MSG_COMM_BAUD_LABEL},
    {IDC_COMM_PORTLABEL, MSG_COMM_PORT_LABEL},
    {IDOK, MSG_BUTTON_OK},
    {IDCANCEL, MSG_BUTTON_CANCEL},
    {HELP_BUTTON, MSG_BUTTON_HELP},
};

// Adds every entry of a name list up to its empty end entry.
template <size_t N>
void addNames(TComboBox& list, const char (&names)[N][10])
{
    for (size_t i = 0; i < N && names[i][0] != '\0'; ++i)
        list.AddString(names[i]);
}

}  // namespace

void commBaudText(long baudRate, char (&text)[10])
{
    if (baudRate == settingsfile::AUTO_VALUE)
        copyText(text, TFrame::getMsg(MSG_AUTO));
    else
        formatText(text, "%ld", baudRate);
}

void commPortText(short commPort, char (&text)[10])
{
    if (commPort == settingsfile::AUTO_VALUE)
        copyText(text, TFrame::getMsg(MSG_AUTO));
    else
        copyText(text, TFrame::getMsg(MSG_PORT_COM1 + (commPort >= 0 && commPort < PORTS ? commPort : UNKNOWN_PORT_SHOWN)));
}

long commBaudValue(const char* text)
{
    if (std::strcmp(text, TFrame::getMsg(MSG_AUTO)) == 0)
        return settingsfile::AUTO_VALUE;
    return settingsfile::decimalValue(text);
}

short commPortValue(const char* text)
{
    if (std::strcmp(text, TFrame::getMsg(MSG_AUTO)) == 0)
        return settingsfile::AUTO_VALUE;
    for (short port = 0; port < UNLISTED_PORT_VALUE; ++port)
        if (std::strcmp(text, TFrame::getMsg(MSG_PORT_COM1 + port)) == 0)
            return port;
    return UNLISTED_PORT_VALUE;
}

DEFINE_RESPONSE_TABLE1(TCommSetupDialog, TDialog)
    EV_COMMAND(IDOK, CmOK),
    EV_COMMAND(HELP_BUTTON, CmHelp),
END_RESPONSE_TABLE;

TCommSetupDialog::TCommSetupDialog(TWindow* parent, const char* resName)
    : TDialog(parent, resName), baudList(new TComboBox(this, IDC_COMM_BAUD)), portList(new TComboBox(this, IDC_COMM_PORT))
{
    baudText[0] = '\0';
    portText[0] = '\0';
}

TCommSetupDialog::~TCommSetupDialog()
{
    delete baudList;
    delete portList;
}

void TCommSetupDialog::SetupWindow()
{
    TDialog::SetupWindow();
    TApp::centerDialog(this);
    SetCaption(TFrame::getMsg(MSG_COMM_CAPTION));
    setControlTexts(*this, TEXTS);
    addNames(*baudList, baudName);
    baudList->SetSelString(baudText);
    addNames(*portList, portName);
    portList->SetSelString(portText);
}

void TCommSetupDialog::CmOK()
{
    baudList->GetText(baudText, sizeof baudText);
    portList->GetText(portText, sizeof portText);
    TDialog::CmOk();
}

void TCommSetupDialog::CmHelp()
{
    if (TApp* app = theApp(); app && app->frame)
        app->frame->displayHelp(COMM_HELP_CONTEXT);
}

int TFrame::commSetupDialog(int reinit)
{
    auto* dialog = new TCommSetupDialog(this, "COMM_SETUP_DIALOG");
    commBaudText(profile.baudRate, dialog->baudText);
    commPortText(profile.commPort, dialog->portText);
    const int result = dialog->Execute();
    if (result == IDOK) {
        const short port = commPortValue(dialog->portText);
        const long baud = commBaudValue(dialog->baudText);
        if (port != profile.commPort || baud != profile.baudRate) {
            if (reinit == 1) {
                SetCursor(GetModule(), IDC_WAIT);
                // As in the programmer search, nothing is dispatched while the link is half open.
                auto openLink = [this](short p, long b) {
                    const short pumping = noPump;
                    noPump = 1;
                    commReady = initSerialComm(p, b);
                    noPump = pumping;
                };
                openLink(port, baud);
                if (commReady == 1) {
                    profile.commPort = port;
                    profile.baudRate = baud;
                    // The programmer behind the new link holds nothing of the device yet.
                    reloadSetup();
                } else {
                    warnMessage(MSG_SERIAL_INIT_ERROR, false);
                    openLink(profile.commPort, profile.baudRate);
                }
                SetCursor(GetModule(), IDC_ARROW);
            } else {
                profile.commPort = port;
                profile.baudRate = baud;
            }
        }
    }
    dialog->Destroy(IDCANCEL);
    delete dialog;
    UpdateWindow();
    return result;
}
