// The design-file dialog and its two drivers. selectFile runs one dialog in the directory of the
// last file chosen and hands back name and directory apart; checkFile asks again until the file
// suits the selected family and is no device. Between dialogs the program's own directory is the
// current one, so nothing else depends on where the operator last looked.
#include "ui/filedialogs.h"
#include "ui/dialogtexts.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "app/app.h"
#include "app/frame.h"
#include "app/msgids.h"
#include "app/profile.h"
#include "pure/textutil.h"
#include "platform/system.h"
#include "pure/filerules.h"

namespace {

constexpr uint32_t DIALOG_FLAGS = OFN_HIDEREADONLY | OFN_SHOWHELP | OFN_ENABLEHOOK;  // 0x34
constexpr int RESULT_IGNORED = 7;

void changeDirectory(const char* dir)
{
    const std::string d = filerules::workingDirectoryFor(dir);
    if (::chdir(d.c_str()) != 0) {
        // The dialog then opens where the program stands; nothing is lost.
    }
}

filerules::FamilyKind selectedFamily()
{
    return filerules::familyKind(profile.isPld, TFrame::getDeviceFamily(profile.device));
}

}  // namespace

DEFINE_RESPONSE_TABLE1(TSelectFileDialog, TFileOpenDialog)
    EV_COMMAND(IDC_FILEDLG_HELP, CmHelp),
    EV_COMMAND(IDCANCEL, CmCancel),
END_RESPONSE_TABLE;

TSelectFileDialog::TSelectFileDialog(TWindow* parent, TData& data, const char* title)
    : TFileOpenDialog(parent, data, nullptr, title)
{
}

TSelectFileDialog::~TSelectFileDialog() = default;

void TSelectFileDialog::SetupWindow()
{
    TFileOpenDialog::SetupWindow();
    TApp::centerDialog(this);
    SetDlgItemText(IDOK, TFrame::getMsg(MSG_BUTTON_OK));
    SetDlgItemText(IDCANCEL, TFrame::getMsg(ignoreMode == 1 ? MSG_BUTTON_IGNORE : MSG_BUTTON_CANCEL));
    SetDlgItemText(IDC_FILEDLG_HELP, TFrame::getMsg(MSG_BUTTON_HELP));
}

bool TSelectFileDialog::DialogFunction(UINT message, WPARAM wParam, LPARAM lParam)
{
    const bool result = TFileOpenDialog::DialogFunction(message, wParam, lParam);
    if (ignoreMode == 1 && (GetAsyncKeyState(VK_ESCAPE) & 0x8000))
        escPressed = 1;
    return result;
}

void TSelectFileDialog::CmHelp()
{
    if (TFrame* f = frameOf(this))
        f->displayHelp(static_cast<uint32_t>(helpContext));
}

int TFrame::selectFile(char (&fileName)[20], int titleId, int filterIndex, int filterKind, int flags)
{
    char savedDir[sizeof profile.curDir];
    copyText(savedDir, profile.curDir);
    changeDirectory(profile.curDir);
    if (flags & SELECT_FILE_STATUS_TEXT)
        displayStatus(getMsg(MSG_STATUS_SELECT_FILE));

    // getMsg's buffer is shared: keep each text before the next call.
    const std::string filter = getMsg(filerules::filterMessageId(filterKind, selectedFamily()));
    const std::string title = getMsg(titleId);
    int r = IDCANCEL;
    for (;;) {
        TOpenSaveDialog::TData data(DIALOG_FLAGS, filter.c_str());
        data.FilterIndex = filterIndex + 1;
        auto* dialog = new TSelectFileDialog(this, data, title.c_str());
        dialog->escPressed = 0;
        dialog->helpContext = filerules::helpContextOf(titleId);
        dialog->ignoreMode = (flags & SELECT_FILE_IGNORE) ? 1 : 0;
        r = dialog->Execute() == IDOK ? IDOK : IDCANCEL;
        const short escPressed = dialog->escPressed;
        const short ignoreMode = dialog->ignoreMode;
        dialog->Destroy(IDCANCEL);
        delete dialog;
        UpdateWindow();

        if (r == IDOK) {
            const std::string path = data.FileName;
            const std::string name = filerules::nameOf(path);
            const std::string dir = filerules::directoryOf(path, profile.curDir);
            // A name or directory cut to the fields' sizes would name another file: ask again.
            char nameField[sizeof fileName];
            char dirField[sizeof profile.curDir];
            if (!copyText(nameField, name.c_str()) || !copyText(dirField, dir.c_str()) || name.empty()) {
                warnMessage(MSG_INVALID_FORMAT);
                changeDirectory(savedDir);
                continue;
            }
            copyText(fileName, nameField);
            copyText(profile.curDir, dirField);
            drawDeviceArea();
        } else {
            copyText(profile.curDir, savedDir);
            if (ignoreMode == 1)
                r = escPressed == 1 ? IDCANCEL : RESULT_IGNORED;
        }
        break;
    }
    changeDirectory(appDir);
    return r;
}

int TFrame::checkFile(char (&fileName)[20], int titleId, int filterIndex, int filterKind, int flags)
{
    for (;;) {
        const int r = selectFile(fileName, titleId, filterIndex, filterKind, flags);
        if (r == IDCANCEL || r == RESULT_IGNORED)
            return r;
        const std::string path = filerules::joinPath(profile.curDir, fileName);
        struct stat st {};
        const int statResult = ::stat(path.c_str(), &st);
        if (filerules::isReservedDevice(statResult, st.st_mode)) {
            warnMessage(MSG_RESERVED_NAME);
            fileName[0] = '\0';
            continue;
        }
        if (filerules::formatFitsFamily(getFileFormat(fileName), selectedFamily()))
            return r;
        warnMessage(MSG_INVALID_FORMAT);
        fileName[0] = '\0';
        drawDeviceArea();
    }
}
