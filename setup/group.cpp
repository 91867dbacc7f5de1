// The program group: a DDE client conversation with the program manager that makes (or finds
// again, through its group file) the group and puts the application, its help file and its readme
// into it. The program manager's answers are not looked at; only the conversation must start.
#include "setup/setup.h"

#include "pure/textutil.h"
#include "platform/msgbox.h"
#include "platform/sysdirs.h"
#include "resources/setup_ids.h"
#include "pure/group_rules.h"

#include <cstring>

namespace setupapp {

namespace {

constexpr unsigned long COMMAND_TIMEOUT_MS = 3000;
constexpr unsigned long COMMAND_PAUSE_MS = 250;
constexpr const char PROGMAN[] = "PROGMAN";

// The items of the group: the name's message and the file after destDir + "/". The readme is opened
// by the text viewer, named first.
struct GroupItem {
    int nameId;
    const char* file;
    bool throughNotepad;
};
constexpr GroupItem ITEMS[] = {
    {MSG_ITEM_PROGRAM, "sorvikw", false},
    {MSG_ITEM_HELP, "SORVIKW.HLP", false},
    {MSG_ITEM_README, "README.TXT", true},
};

}  // namespace

int getGroupName(const char* file, char* name, size_t nameSize)
{
    char path[WINDIR_SIZE];
    if (platform::GetWindowsDirectory(path, sizeof path) >= static_cast<int>(sizeof path))
        return 0;
    if (!appendText(path, sizeof path, "/") || !appendText(path, sizeof path, file))
        return 0;
    return readGroupName(path, name, nameSize) == GroupFileStatus::Ok ? 1 : 0;
}

void TFrame::SetupWindow()
{
    ddeInst = 0;
    hConv = 0;
    hszService = 0;
    hszTopic = 0;
    setupFrame = this;
    TDecoratedFrame::SetupWindow();

    int failure = 0;
    if (callbackInst == nullptr)
        failure = MSG_DDE_CALLBACK_FAILED;
    else if (DdeInitialize(&ddeInst, callbackInst, APPCMD_CLIENTONLY, 0) != DMLERR_NO_ERROR)
        failure = MSG_DDE_INIT_FAILED;
    else {
        hszService = DdeCreateStringHandle(ddeInst, PROGMAN, CP_WINANSI);
        hszTopic = DdeCreateStringHandle(ddeInst, PROGMAN, CP_WINANSI);
        if (hszService == 0 || hszTopic == 0)
            failure = MSG_DDE_STRINGS_FAILED;
    }
    if (failure != 0) {
        ddeMessage(failure, MB_ICONHAND);
        PostQuitMessage(0);
    }
}

TFrame::~TFrame()
{
    if (hConv != 0)
        DdeDisconnect(hConv);
    if (ddeInst != 0) {
        if (hszService != 0)
            DdeFreeStringHandle(ddeInst, hszService);
        if (hszTopic != 0)
            DdeFreeStringHandle(ddeInst, hszTopic);
        DdeUninitialize(ddeInst);
    }
    callbackInst = nullptr;
    if (setupFrame == this)
        setupFrame = nullptr;
}

void TFrame::ddeMessage(int id, unsigned icon)
{
    char caption[MSG_SIZE];
    copyText(caption, getMsg(MSG_SETUP_CAPTION));
    MessageBox(getMsg(id), caption, MB_OK | icon);
}

HDDEDATA TFrame::CallBack(unsigned type, unsigned format, HCONV conversation, HSZ string1, HSZ string2,
                          HDDEDATA data, unsigned long data1, unsigned long data2)
{
    (void)format;
    (void)conversation;
    (void)string1;
    (void)string2;
    (void)data;
    (void)data1;
    (void)data2;
    if (setupFrame == nullptr)
        return 0;
    if (type == XTYP_ERROR) {
        setupFrame->ddeMessage(MSG_DDE_ERROR, MB_ICONINFORMATION);
    } else if (type == XTYP_DISCONNECT) {
        setupFrame->ddeMessage(MSG_DDE_DISCONNECTED, MB_ICONINFORMATION);
        setupFrame->hConv = 0;
    }
    return 0;
}

void TFrame::sendCommand(const char* format, const char* first, const char* second)
{
    char command[COMMAND_SIZE];
    char fmt[MSG_SIZE];
    copyText(fmt, format);
    // A command that does not fit is not sent cut: a cut command would name another file or group.
    const bool fits = second ? formatText(command, fmt, first, second) : formatText(command, fmt, first);
    if (!fits)
        return;
    DdeClientTransaction(reinterpret_cast<const unsigned char*>(command),
                         static_cast<unsigned long>(std::strlen(command) + 1), hConv, 0, CF_TEXT, XTYP_EXECUTE,
                         COMMAND_TIMEOUT_MS, nullptr);
}

int TFrame::createGroup()
{
    hConv = DdeConnect(ddeInst, hszService, hszTopic, nullptr);
    if (hConv == 0) {
        ddeMessage(MSG_DDE_NO_CONVERSATION, MB_ICONHAND);
        return 0;
    }

    char groupFile[MSG_SIZE];
    char groupName[GROUP_NAME_SIZE];
    copyText(groupFile, getMsg(MSG_GROUP_FILE));
    if (getGroupName(groupFile, groupName, sizeof groupName) != 1) {
        copyText(groupName, getMsg(MSG_GROUP_NAME));
        sendCommand(getMsg(MSG_CMD_CREATEGROUP), groupName, groupFile);
    }
    sendCommand(getMsg(MSG_CMD_SHOWGROUP_MIN), groupName);
    pauseMS(COMMAND_PAUSE_MS);
    sendCommand(getMsg(MSG_CMD_SHOWGROUP_NORMAL), groupName);

    char windir[WINDIR_SIZE];
    if (platform::GetWindowsDirectory(windir, sizeof windir) >= static_cast<int>(sizeof windir))
        windir[0] = '\0';
    for (const GroupItem& item : ITEMS) {
        char itemName[GROUP_NAME_SIZE];
        char argument[COMMAND_SIZE];
        copyText(itemName, getMsg(item.nameId));
        argument[0] = '\0';
        bool fits = true;
        if (item.throughNotepad) {
            fits = windir[0] != '\0';  // a Windows directory too long for its buffer names no viewer
            appendText(argument, windir);
            appendText(argument, "/");
            appendText(argument, getMsg(MSG_NOTEPAD));
            appendText(argument, " ");
        }
        appendText(argument, destDir);
        appendText(argument, "/");
        fits = appendText(argument, item.file) && fits;
        sendCommand(getMsg(MSG_CMD_REPLACEITEM), itemName);
        if (fits)
            sendCommand(getMsg(MSG_CMD_ADDITEM), argument, itemName);
        pauseMS(COMMAND_PAUSE_MS);
    }
    return 1;
}

}  // namespace setupapp
