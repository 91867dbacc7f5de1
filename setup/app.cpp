// The installer's application object, its frame and the installation flow: one command, run at the
// first idle moment, that goes through every step once and ends the program. Every answer either
// moves on or ends; nothing is retried and nothing copied is removed.
#include "setup/setup.h"

#include "pure/textutil.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "platform/resource.h"
#include "platform/sysdirs.h"
#include "platform/system.h"
#include "resources/setup_ids.h"
#include "pure/install_rules.h"

#include <cerrno>
#include <cstdlib>
#include <string>

#include <limits.h>
#include <unistd.h>

namespace setupapp {

char exePath[PATH_SIZE];
char sourceDir[PATH_SIZE];
char destDir[PATH_SIZE];
char msgBuffer[MSG_SIZE];
TFrame* setupFrame = nullptr;
unsigned char fileBuf[FILE_BUF_SIZE];

namespace {

constexpr const char README_NAME[] = "README.TXT";
constexpr unsigned long OVERWRITE_PAUSE_MS = 500;

// The installer's own path as started: a relative path is taken from the working directory, a bare
// name (found on PATH) from the running executable.
std::string ownPath(const char* argv0)
{
    std::string p = argv0 ? argv0 : "";
    if (!p.empty() && p[0] == '/')
        return p;
    if (p.find('/') != std::string::npos) {
        char cwd[PATH_MAX];
        if (::getcwd(cwd, sizeof cwd))
            return std::string(cwd) + "/" + (p.rfind("./", 0) == 0 ? p.substr(2) : p);
    }
    char self[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n > 0) {
        self[n] = '\0';
        return self;
    }
    return p;
}

// A path as one word of a command line: quoted when it holds a blank.
std::string commandWord(const std::string& path)
{
    return path.find_first_of(" \t") == std::string::npos ? path : "\"" + path + "\"";
}

}  // namespace

void pauseMS(unsigned long ms)
{
    platform::clock().sleepMs(static_cast<uint32_t>(ms));
}

int OwlMain(int argc, char** argv)
{
    copyText(exePath, ownPath(argc > 0 ? argv[0] : nullptr).c_str());
    auto* app = new TApp();
    app->Run();
    delete app;
    return 0;
}

// ---- TApp ----

TApp::TApp() : TApplication(nullptr) {}

TApp::~TApp() = default;

void TApp::centerDialog(TWindow* window)
{
    if (window != nullptr)
        platform::centerDialog(*window, false);
}

void TApp::InitMainWindow()
{
    EnableCtl3d(true);
    frame = new TFrame(nullptr, nullptr, nullptr);
    frame->Attr.X = 0;
    frame->Attr.Y = 0;
    frame->Attr.W = 600;
    frame->Attr.H = 400;
    frame->Attr.Style &= ~(WS_MAXIMIZEBOX | WS_MINIMIZEBOX | WS_SYSMENU);
    SetMainWindow(frame);
    frame->SetIcon(this, "DOVREL_ICON");
    frame->SetCaption(TFrame::getMsg(MSG_SETUP_CAPTION));
    initPending = 1;
}

bool TApp::IdleAction(long idleCount)
{
    TApplication::IdleAction(idleCount);
    if (initPending == 1 && frame != nullptr) {
        frame->PostMessage(WM_COMMAND, CM_INSTALL);
        initPending = 0;
    }
    return true;
}

// ---- TFrame: construction and messages ----

DEFINE_RESPONSE_TABLE1(TFrame, TDecoratedFrame)
EV_COMMAND(CM_INSTALL, CmInstall),
END_RESPONSE_TABLE;

TFrame::TFrame(TWindow* parent, const char* title, TWindow* client) : TDecoratedFrame(parent, title, client)
{
    callbackInst = &TFrame::CallBack;
    copyText(destDir, defaultDestination(platform::homeDirectory()).c_str());
    copyText(sourceDir, sourceDirOf(exePath).c_str());
}

const char* TFrame::getMsg(int id)
{
    static const char empty[] = "";
    const std::string* s = platform::res::module().string(id);
    if (s == nullptr || s->empty())
        return empty;
    copyText(msgBuffer, s->c_str());
    return msgBuffer;
}

int TFrame::messageBox(const char* text, int kind)
{
    return messageDialog(text, kind);
}

int TFrame::messageDialog(const char* text, int kind)
{
    return runModal(new TMessageDialog(this, "MESSAGE_BOX", text, kind));
}

int TFrame::msgBox(const char* text)
{
    return runModal(new TMsgBoxDialog(this, "MSG_BOX", text));
}

int TFrame::runModal(TDialog* dialog)
{
    const int result = dialog->Execute();
    dialog->Destroy(IDCANCEL);
    delete dialog;
    UpdateWindow();
    return result;
}

// ---- the flow ----

void TFrame::CmInstall()
{
    installIt();
    if (installResult == 1 && readFile() == IDOK)
        CmHelpReadme();
    PostQuitMessage(0);
}

void TFrame::installIt()
{
    if (getDirectory() != IDOK)
        return;
    if (checkDirectory() != 1) {
        MessageBeep(0);
        messageBox(getMsg(MSG_INSTALL_FAILED), KIND_WARNING);
        return;
    }
    installResult = static_cast<short>(copyFiles());
    if (installResult == 0) {
        MessageBeep(0);
        messageBox(getMsg(MSG_INSTALL_FAILED), KIND_WARNING);
        return;
    }
    Show(SW_HIDE);
    UpdateWindow();
    installResult = static_cast<short>(createGroup());
    Show(SW_SHOWNORMAL);
    UpdateWindow();
}

int TFrame::getDirectory()
{
    auto* dialog = new TDirectoryDialog(this, "DIR_DIALOG");
    const int result = dialog->Execute();
    if (result == IDOK) {
        copyText(destDir, withoutTrailingSlash(dialog->pathText).c_str());
    }
    dialog->Destroy(IDCANCEL);
    delete dialog;
    UpdateWindow();
    return result;
}

int TFrame::checkDirectory()
{
    if (isOldDir() != 1)
        return 1;
    pauseMS(OVERWRITE_PAUSE_MS);
    MessageBeep(0);
    const int answer = msgBox(getMsg(MSG_OVERWRITE_FILES));
    dirExists = 1;
    return answer;
}

int TFrame::isOldDir()
{
    if (::access(destDir, F_OK) == 0)
        return 1;
    return errno == ENOENT ? 0 : 1;
}

int TFrame::readFile()
{
    char question[MSG_SIZE];
    copyText(question, getMsg(MSG_INSTALL_DONE));
    appendText(question, "\n\n");
    appendText(question, getMsg(MSG_VIEW_README));
    return msgBox(question);
}

void TFrame::CmHelpReadme()
{
    char windir[WINDIR_SIZE];
    if (platform::GetWindowsDirectory(windir, sizeof windir) >= static_cast<int>(sizeof windir))
        windir[0] = '\0';
    char command[WINDIR_SIZE];
    const std::string line = commandWord(std::string(windir) + "/" + getMsg(MSG_NOTEPAD)) + " " +
                             commandWord(std::string(destDir) + "/" + README_NAME);
    // A command line that does not fit is not started cut: it would name another file.
    if (windir[0] != '\0' && copyText(command, line.c_str()))
        platform::WinExec(command, SW_SHOWNORMAL);
    PostQuitMessage(0);
}

}  // namespace setupapp
