/*
 * Lets the operator pick a part number and makes it the job's device. Typing moves the list
 * selection and selecting in the list rewrites the edit field, with a one-shot flag to keep the
 * program's own edits from starting a search. OK and double-click both end in choose, which leaves
 * the name in the dialog for selectDevice to read before deleting it. Database index and list
 * index are used interchangeably, and a search that finds nothing returns the database size.
 */
#include "ui/selectdevice.h"

#include "app/app.h"
#include "app/frame.h"
#include "app/globals.h"
#include "app/msgids.h"
#include "app/profile.h"
#include "pure/textutil.h"
#include "platform/controls.h"
#include "resources/ids.h"

#include <strings.h>

#include <cctype>
#include <cstring>

namespace {

constexpr int HELP_BUTTON = 4;
constexpr long HELP_CONTEXT = 8;  // the Select Device topic
constexpr unsigned EDIT_TEXT_LENGTH = 15;  // with the terminator: 14 characters
// Buffers for the edit text and list entries add one to these lengths for the terminator, giving
// 15 and 16 bytes; typedName and chosenName must hold at least that much.
constexpr int EDIT_CHARS = 14;
constexpr int ENTRY_CHARS = 15;
// The two letters every part number of the families begins with.
constexpr char PART_PREFIX[] = "ZR";

// The frame the dialog serves, through the application object.
TFrame* owner()
{
    TApp* app = theApp();
    return app ? app->frame : nullptr;
}

int deviceCount() { return TFrame::getDBSize(); }

// True when the first n characters of entry and text are equal ignoring case, a NUL counting as a
// character (so n = strlen(text) + 1 compares whole texts); never reads past entry's end.
bool sameStartIgnoringCase(const char* entry, const char* text, size_t n)
{
    // With entry "ZR17" and text "zr1", n = 3 matches as a prefix; n = 4 compares '7' with the
    // terminator and fails.
    for (size_t i = 0; i < n; ++i) {
        if (std::toupper(static_cast<unsigned char>(entry[i])) != std::toupper(static_cast<unsigned char>(text[i])))
            return false;
        // The two characters are equal at this point, so a NUL ends both texts and the comparison
        // stops there.
        if (entry[i] == '\0')
            return text[i] == '\0';
    }
    return true;
}

}  // namespace

DEFINE_RESPONSE_TABLE1(TSelectDeviceDialog, TDialog)
    EV_COMMAND(IDOK, CmOK),
    EV_COMMAND(HELP_BUTTON, CmHelp),
    EV_LBN_DBLCLK(IDC_SELECT_LIST, CmDblClick),
    EV_LBN_SELCHANGE(IDC_SELECT_LIST, CmSelChange),
    EV_EN_CHANGE(IDC_SELECT_EDIT, CmEditChange),
    EV_COMMAND(CM_INIT, CmInit),
END_RESPONSE_TABLE;

TSelectDeviceDialog::TSelectDeviceDialog(TWindow* parent, const char* resName) : TDialog(parent, resName)
{
    partEdit = new TEdit(this, IDC_SELECT_EDIT, EDIT_TEXT_LENGTH);
    deviceList = new TListBox(this, IDC_SELECT_LIST);
}

TSelectDeviceDialog::~TSelectDeviceDialog()
{
    delete deviceList;
    deviceList = nullptr;
    delete partEdit;
    partEdit = nullptr;
}

void TSelectDeviceDialog::SetupWindow()
{
    TDialog::SetupWindow();
    TApp::centerDialog(this);
    SetWindowText(TFrame::getMsg(MSG_SELECT_CAPTION));
    SetDlgItemText(IDC_SELECT_LABEL, TFrame::getMsg(MSG_DEVICE_LABEL));
    SetDlgItemText(IDOK, TFrame::getMsg(MSG_BUTTON_OK));
    SetDlgItemText(IDCANCEL, TFrame::getMsg(MSG_BUTTON_CANCEL));
    SetDlgItemText(HELP_BUTTON, TFrame::getMsg(MSG_BUTTON_HELP));
    // The list must keep database order, because getItemIndex returns a database index that
    // CmEditChange and CmOK use as a list index.
    for (int i = 0; i < deviceCount(); ++i)
        deviceList->AddString(devName[i]);
    deviceList->SetSelIndex(0);
    // The message is queued, so CmInit runs after this function has returned and finds the flag
    // below already set for the change it makes.
    PostMessage(WM_COMMAND, CM_INIT);
    ignoreEditChange = 1;
}

void TSelectDeviceDialog::CmInit()
{
    partEdit->SetWindowText(PART_PREFIX);
    partEdit->SetSelection(0, 2);
    partEdit->SetFocus();
    // The caret is put behind the two prefix letters once the field has the focus, so typing
    // continues the part number instead of replacing a selection.
    partEdit->SetSelection(2, 2);
}

void TSelectDeviceDialog::CmEditChange()
{
    // The flag covers a single notification: it is cleared here, and the next change searches
    // again.
    if (ignoreEditChange == 1) {
        ignoreEditChange = 0;
        return;
    }
    char text[EDIT_CHARS + 1];
    partEdit->GetText(text, sizeof text);
    TFrame* frame = owner();
    if (frame == nullptr)
        return;
    const int i = frame->getItemIndex(text, 1);
    // Without a match the list keeps its previous selection.
    if (i < deviceCount())
        deviceList->SetSelIndex(i);
}

void TSelectDeviceDialog::CmSelChange()
{
    char entry[ENTRY_CHARS + 1];
    if (deviceList->GetSelString(entry, sizeof entry) < 0)
        return;
    partEdit->SetWindowText(entry);
    ignoreEditChange = 1;
}

void TSelectDeviceDialog::CmDblClick()
{
    // The index is negative when no entry is selected; the double-click is then ignored.
    const int i = deviceList->GetSelIndex();
    if (i >= 0)
        choose(i);
}

// The text decides, not the list selection. A partial entry takes the first part number that
// begins with it, and an empty one matches entry 0. On no match the dialog stays open with the
// focus back in the edit.
void TSelectDeviceDialog::CmOK()
{
    partEdit->GetText(typedName, EDIT_CHARS + 1);
    TFrame* frame = owner();
    // Without a frame the index is set to the not-found value, so nothing is chosen and no message
    // appears.
    const int i = frame ? frame->getItemIndex(typedName, 1) : deviceCount();
    if (i < deviceCount()) {
        choose(i);
        return;
    }
    if (frame) {
        frame->beep();
        frame->messagePrompt(TFrame::getMsg(MSG_INVALID_PART), 0, KIND_WARNING);
    }
    partEdit->SetFocus();
}

void TSelectDeviceDialog::CmHelp()
{
    if (TFrame* frame = owner())
        frame->displayHelp(HELP_CONTEXT);
}

void TSelectDeviceDialog::choose(int index)
{
    deviceList->GetString(chosenName, index, ENTRY_CHARS + 1);
    copyText(typedName, chosenName);
    TDialog::CmOk();
}

// The order matters: the family is looked up from the device just stored, and isPld is derived
// from that family. Any family other than ZRSELK, ignoring case, counts as a PLD.
void takeDevice(const char* name)
{
    copyText(profile.device, name);
    copyText(profile.family, TFrame::getDeviceFamily(profile.device));
    profile.isPld = strcasecmp(profile.family, "ZRSELK") == 0 ? 0 : 1;
}

int TFrame::selectDevice(int forProfile)
{
    if (forProfile == 1)
        displayStatus(getMsg(MSG_SELECT_PURPOSE));
    auto* dialog = new TSelectDeviceDialog(this, "SELECT_DEVICE_DIALOG");
    int result = dialog->Execute();
    if (result != IDCANCEL) {
        takeDevice(dialog->chosenName);
        // For a profile the device is just recorded. Otherwise its download must return 1, and any
        // other outcome is reported to the caller as IDCANCEL.
        if (forProfile == 0)
            result = downloadGATRAandAlgo(profile.device) == 1 ? 1 : IDCANCEL;
    }
    dialog->Destroy(IDCANCEL);
    delete dialog;
    UpdateWindow();
    if (argFile[0] != '\0') {
        autoDownload(argFile);
        // Clearing the name makes this a one-time download; a later device selection does not
        // repeat it.
        argFile[0] = '\0';
    }
    return result;
}

// prefixMatch 1 accepts the first entry that begins with the text, any other value needs the whole
// name; case is ignored in both. Null counts as an empty text. Callers must compare the result
// with the database size before using it as an index.
int TFrame::getItemIndex(const char* text, int prefixMatch)
{
    const char* wanted = text ? text : "";
    const size_t n = prefixMatch == 1 ? std::strlen(wanted) : std::strlen(wanted) + 1;
    const int count = getDBSize();
    for (int i = 0; i < count; ++i) {
        char entry[16];
        copyText(entry, devName[i]);
        if (sameStartIgnoringCase(entry, wanted, n))
            return i;
    }
    return count;
}
