// Copying the distribution into the destination: every regular file of the source directory in the
// order the directory lists them, compressed ones expanded, with a status dialog, a gauge of files
// begun and an abort at the next file or block. The first failure ends the copying; nothing written
// is removed. An abort never opens a destination it had not begun to write, so an existing file of
// that name keeps its contents.
#include "setup/setup.h"

#include "pure/textutil.h"
#include "platform/lzexpand.h"
#include "platform/system.h"
#include "platform/observer.h"
#include "resources/setup_ids.h"
#include "pure/install_rules.h"

#include <cerrno>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace setupapp {

namespace {

constexpr const char PIF_NAME[] = "svsetup.pif";
constexpr unsigned long GAUGE_SHOWN_MS = 1000;
constexpr int GAUGE_MARGIN = 2;

// The files of the source directory that are installed: regular files, hidden ones left out.
class SourceFiles {
public:
    SourceFiles() : dir_(::opendir(sourceDir[0] ? sourceDir : "/")) {}
    ~SourceFiles()
    {
        if (dir_)
            ::closedir(dir_);
    }
    SourceFiles(const SourceFiles&) = delete;
    SourceFiles& operator=(const SourceFiles&) = delete;

    // The next file's name; false at the end.
    bool next(std::string& name)
    {
        while (dir_) {
            const dirent* e = ::readdir(dir_);
            if (e == nullptr)
                return false;
            if (e->d_name[0] == '.')
                continue;
            const std::string path = std::string(sourceDir) + "/" + e->d_name;
            struct stat st;
            if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
                continue;
            name = e->d_name;
            return true;
        }
        return false;
    }

private:
    DIR* dir_;
};

bool writeAll(int fd, const unsigned char* data, size_t n)
{
    while (n > 0) {
        const ssize_t w = ::write(fd, data, n);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return false;  // a short write (a full disk) is a failed write
        data += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

void removePif(const char* dir)
{
    char path[PATH_SIZE];
    if (copyText(path, dir) && appendText(path, "/") && appendText(path, PIF_NAME))
        ::unlink(path);
}

}  // namespace

int TFrame::copyFiles()
{
    abortFlag = 0;
    if (dirExists == 0 && ::mkdir(destDir, 0777) != 0) {
        MessageBeep(0);
        messageBox(getMsg(MSG_CANNOT_CREATE_DIR), KIND_WARNING);
        return 0;
    }

    auto* dialog = new TStatusDialog(this, "STATUS_DIALOG");
    gaugeHost = new TStatic(dialog, IDC_STATUS_GAUGEHOST);
    dialog->Create();

    const int count = getNumberOfFiles();
    dialog->SetDlgItemText(IDC_STATUS_TITLE, getMsg(MSG_TRANSFERRING));
    openScale(static_cast<unsigned long>(count));

    int result = 1;
    {
        SourceFiles files;
        std::string found;
        while (result == 1 && abortFlag == 0 && files.next(found)) {
            processMessages();
            if (abortFlag == 1)
                break;  // noticed before this file's destination is touched
            char source[PATH_SIZE];
            char name[DEST_NAME_SIZE];
            char destination[PATH_SIZE];
            const bool compressed = isCompressedName(found);
            // A name or path that does not fit its buffer fails the file instead of naming another.
            const bool fits = copyText(source, sourceDir) && appendText(source, "/") &&
                              appendText(source, found.c_str()) && copyText(name, expandedName(found).c_str()) &&
                              copyText(destination, destDir) && appendText(destination, "/") &&
                              appendText(destination, name);
            dialog->SetDlgItemText(IDC_STATUS_FILE, name);
            displayScale();
            if (!fits)
                result = 0;
            else
                result = compressed ? copyLZFile(source, destination) : copyFile(source, destination);
        }
    }

    if (abortFlag == 1) {
        messageBox(getMsg(MSG_INSTALL_ABORTED), KIND_WARNING);
        closeScale(0);
        result = 0;
    } else {
        closeScale(1);
        pauseMS(GAUGE_SHOWN_MS);
    }

    removePif(destDir);
    removePif(sourceDir);

    gaugeHost = nullptr;  // a child of the dialog: it goes with it
    dialog->Destroy(IDCANCEL);
    delete dialog;
    UpdateWindow();
    return result;
}

int TFrame::copyFile(const char* source, const char* destination)
{
    if (abortFlag == 1)
        return 0;
    const int in = ::open(source, O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return 0;
    struct stat st;
    if (::fstat(in, &st) != 0) {
        ::close(in);
        return 0;
    }
    const int out = ::open(destination, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (out < 0) {
        ::close(in);
        return 0;
    }
    int ok = 0;
    while (abortFlag == 0) {
        ssize_t n = ::read(in, fileBuf, sizeof fileBuf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        if (n == 0) {
            // The program files keep their permissions (sorvikw stays executable) and times.
            ::fchmod(out, st.st_mode & 0777);
            const timespec times[2] = {st.st_atim, st.st_mtim};
            ::futimens(out, times);
            ok = 1;
            break;
        }
        if (!writeAll(out, fileBuf, static_cast<size_t>(n)))
            break;
        processMessages();
    }
    ::close(in);
    if (::close(out) != 0)
        ok = 0;
    return ok;
}

int TFrame::copyLZFile(const char* source, const char* destination)
{
    OFSTRUCT ofSource, ofDest;
    const int in = LZOpenFile(source, &ofSource, OF_READ);
    if (in < 0)
        return 0;
    const int out = LZOpenFile(destination, &ofDest, OF_CREATE);
    if (out < 0) {
        LZClose(in);
        return 0;
    }
    const long size = LZCopy(in, out);
    LZClose(in);
    LZClose(out);
    return size > 0 ? 1 : 0;
}

int TFrame::getNumberOfFiles()
{
    SourceFiles files;
    std::string name;
    int n = 0;
    while (files.next(name))
        ++n;
    return n;
}

void TFrame::processMessages()
{
    if (abortFlag == 0 && GetInputState()) {
        if (GetAsyncKeyState(VK_ESCAPE) & 0x8000)
            abortFlag = 1;
        if (TApplication* app = GetApplication())
            app->PumpWaitingMessages();
    }
    // No other loop runs while the status dialog is up: a watcher of dialogs sees it here, and
    // what it does is noticed at the next call.
    platform::announceShownDialogs();
}

void TFrame::openScale(unsigned long total)
{
    if (gaugeOpen != 0)
        return;
    gaugeOpen = 1;
    gaugeTotal = static_cast<uint32_t>(total);
    gaugeCount = 0;
    gaugePercent = -1;
    const TRect r = gaugeHost ? gaugeHost->GetClientRect() : TRect();
    gauge = new TGauge(gaugeHost, "%d%%", IDC_STATUS_GAUGE, 0, 0, r.Width(), r.Height(), true, GAUGE_MARGIN);
    gauge->SetRange(0, 100);
    gauge->SetValue(0);
    gauge->Create();
}

void TFrame::displayScale()
{
    if (gaugeOpen != 1 || gaugeTotal == 0 || gaugeCount >= gaugeTotal)
        return;
    ++gaugeCount;
    const short percent = static_cast<short>(static_cast<uint64_t>(gaugeCount) * 100 / gaugeTotal);
    if (percent != gaugePercent) {
        gauge->SetValue(percent);
        gauge->UpdateWindow();
        gaugePercent = percent;
    }
}

void TFrame::closeScale(int complete)
{
    if (gaugeOpen != 1)
        return;
    if (complete == 1) {
        gaugeCount = gaugeTotal - 1;
        displayScale();
    }
    gaugeTotal = 0;
    gaugeCount = 0;
    gauge->Destroy();
    delete gauge;
    gauge = nullptr;
    gaugeOpen = 0;
}

}  // namespace setupapp
