// The installer: its application object, its frame (which holds the whole installation state and
// runs the installation as one command), its dialogs and its globals. Everything lives in namespace
// setupapp, so that the installer's TApp, TFrame and dialogs never meet the application's classes of
// the same names when both are linked into one test program.
#pragma once

#include "platform/application.h"
#include "platform/controls.h"
#include "platform/ddeml.h"
#include "platform/dialog.h"
#include "platform/gauge.h"
#include "platform/window.h"

#include <cstddef>
#include <cstdint>

namespace setupapp {

constexpr size_t PATH_SIZE = 128;        // exePath, sourceDir, destDir and the copy paths
constexpr size_t MSG_SIZE = 128;         // msgBuffer: 127 characters and the NUL
constexpr size_t DEST_NAME_SIZE = 20;    // the name a file is written under
constexpr size_t DIR_TEXT_SIZE = 80;     // the directory dialog's edit text
constexpr size_t FILE_BUF_SIZE = 31744;  // one block of a plain copy
constexpr size_t WINDIR_SIZE = 144;      // Windows directory, group-file path, readme command line
constexpr size_t COMMAND_SIZE = 256;     // one Program Manager command
constexpr size_t GROUP_NAME_SIZE = 128;  // group and item names
constexpr int KIND_WARNING = 1;          // the message box with the exclamation icon

class TFrame;

extern char exePath[PATH_SIZE];    // the installer's own path, absolute, case kept
extern char sourceDir[PATH_SIZE];  // the directory whose files are installed, no trailing "/"
extern char destDir[PATH_SIZE];    // the destination, no trailing "/"
extern char msgBuffer[MSG_SIZE];   // the text of the last getMsg
extern TFrame* setupFrame;         // the frame, for the DDE callback
extern unsigned char fileBuf[FILE_BUF_SIZE];

// Blocks for ms milliseconds on the clock seam; dispatches nothing.
void pauseMS(unsigned long ms);

// The program: argv[0] gives the installer's own path; runs the application; returns 0.
int OwlMain(int argc, char** argv);

class TApp : public TApplication {
public:
    TApp();
    ~TApp() override;
    // Builds the frame: 600 x 400 at (0, 0), no system menu, no minimize or maximize box.
    void InitMainWindow() override;
    // Posts CM_INSTALL to the frame at the first idle call; true on every call.
    bool IdleAction(long idleCount) override;
    // Centres window on its parent without repainting it.
    static void centerDialog(TWindow* window);

    short initPending = 0;
    TFrame* frame = nullptr;
};

class TFrame : public TDecoratedFrame {
public:
    TFrame(TWindow* parent, const char* title, TWindow* client);
    // Releases DDE.
    ~TFrame() override;
    // Sets the frame up and opens DDE; a DDE start-up failure shows its message and posts the quit.
    void SetupWindow() override;

    // ---- the flow ----
    // Runs the installation, the readme question after a full success, then posts the quit.
    void CmInstall();
    // The installation up to the program group; leaves the outcome in installResult.
    void installIt();
    // The directory dialog: 1 OK (destDir replaced), 2 Cancel.
    int getDirectory();
    // The existing-destination question: 1 go on, 2 stop.
    int checkDirectory();
    // 1 when destDir exists (or cannot be told missing), 0 when it is missing.
    int isOldDir();
    // The readme question: 1 Yes, 2 No.
    int readFile();
    // Opens the installed readme in the text viewer and posts the quit.
    void CmHelpReadme();
    // Forwards to messageDialog.
    int messageBox(const char* text, int kind);
    // The one-button message box: 1 OK, 2 Esc or the close box.
    int messageDialog(const char* text, int kind);
    // The Yes/No question box: 1 Yes, 2 No (also Esc and the close box).
    int msgBox(const char* text);
    // The installer's text of a message id in msgBuffer; "" when the id has none.
    static const char* getMsg(int id);

    // ---- copying ----
    // Copies every file of sourceDir into destDir: 1 all copied, 0 failure or abort.
    int copyFiles();
    // A plain copy keeping the source's times: 1 copied, 0 failed or aborted.
    int copyFile(const char* source, const char* destination);
    // An expanding copy: 1 expanded to at least one byte, 0 failed.
    int copyLZFile(const char* source, const char* destination);
    // The number of files copyFiles visits.
    int getNumberOfFiles();
    // Notes Esc and dispatches what waits, only while keyboard or mouse input waits.
    void processMessages();
    void openScale(unsigned long total);
    void displayScale();
    void closeScale(int complete);

    // ---- program group ----
    // 1 when the conversation started and the commands were sent, 0 without a conversation.
    int createGroup();
    // The DDE callback: shows DDE errors and disconnection; always returns 0.
    static HDDEDATA CallBack(unsigned type, unsigned format, HCONV conversation, HSZ string1, HSZ string2,
                             HDDEDATA data, unsigned long data1, unsigned long data2);

    TStatic* gaugeHost = nullptr;
    short installResult = 0;
    TGauge* gauge = nullptr;
    short abortFlag = 0;
    short gaugeOpen = 0;
    uint32_t gaugeTotal = 0;
    uint32_t gaugeCount = 0;
    short gaugePercent = 0;
    short dirExists = 0;
    unsigned long ddeInst = 0;
    HCONV hConv = 0;
    HSZ hszService = 0;
    HSZ hszTopic = 0;
    PFNCALLBACK callbackInst = nullptr;

    DECLARE_RESPONSE_TABLE(TFrame);

private:
    // Runs the dialog modally, deletes it and repaints the frame; the dialog's result.
    int runModal(TDialog* dialog);
    // Formats one command and sends it as one execute transaction; the answer is not looked at.
    void sendCommand(const char* format, const char* first, const char* second = nullptr);
    // The DDE messages: the system message box with the frame's caption.
    void ddeMessage(int id, unsigned icon);
};

// Reads the group name from the group file of the Windows directory: 1 with the name (cut to the
// buffer), 0 when the file cannot be opened or its header cannot be read.
int getGroupName(const char* file, char* name, size_t nameSize);

class TDirectoryDialog : public TDialog {
public:
    TDirectoryDialog(TWindow* parent, const char* resName);
    ~TDirectoryDialog() override;
    void SetupWindow() override;
    // Sets the destination again, selects all of it and focuses the edit.
    void CmInit();
    // Reads at most 79 characters of the edit, then closes with 1.
    void CmOK();

    TEdit* edit;
    char pathText[DIR_TEXT_SIZE] = {};

    DECLARE_RESPONSE_TABLE(TDirectoryDialog);
};

class TMessageDialog : public TDialog {
public:
    TMessageDialog(TWindow* parent, const char* resName, const char* text, int kind);
    ~TMessageDialog() override;
    void SetupWindow() override;

    char messageText[MSG_SIZE] = {};
    short kind;
};

class TMsgBoxDialog : public TDialog {
public:
    TMsgBoxDialog(TWindow* parent, const char* resName, const char* text);
    ~TMsgBoxDialog() override;
    void SetupWindow() override;

    char questionText[MSG_SIZE] = {};
};

class TStatusDialog : public TDialog {
public:
    TStatusDialog(TWindow* parent, const char* resName);
    ~TStatusDialog() override;
    void SetupWindow() override;
    // Cancel or Esc: the copying stops at its next check; the dialog stays.
    void CmAbort();

    DECLARE_RESPONSE_TABLE(TStatusDialog);
};

}  // namespace setupapp
