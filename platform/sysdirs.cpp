#include "platform/sysdirs.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <cstdlib>
#include <cstring>

#include <pwd.h>
#include <unistd.h>

namespace platform {

std::string homeDirectory()
{
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return home;
    if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_dir)
        return pw->pw_dir;
    return "/tmp";
}

namespace {

std::string windowsDirectory()
{
    if (const char* w = std::getenv("SORVIK_WINDIR"); w && *w) {
        std::string dir = w;
        while (dir.size() > 1 && dir.back() == '/')
            dir.pop_back();
        return dir;
    }
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const std::string dataHome = xdg && xdg[0] == '/' ? std::string(xdg) : homeDirectory() + "/.local/share";
    const std::string dir = dataHome + "/sorvik/windows";
    QDir().mkpath(QString::fromStdString(dir));
    return dir;
}

bool isNotepad(const std::string& program)
{
    const size_t cut = program.find_last_of("/\\");
    const QString name = QString::fromStdString(cut == std::string::npos ? program : program.substr(cut + 1));
    return name.compare(QLatin1String("notepad.exe"), Qt::CaseInsensitive) == 0 ||
           name.compare(QLatin1String("notepad"), Qt::CaseInsensitive) == 0;
}

// The command that stands in for Notepad, program first; empty when there is none.
std::vector<std::string> notepadCommand()
{
    if (const char* n = std::getenv("SORVIK_NOTEPAD"); n && *n) {
        auto cmd = splitCommandLine(n);
        if (!cmd.empty())
            return cmd;
    }
    static const char* const viewers[] = {"xdg-open", "gnome-text-editor", "gedit", "mousepad", "kate",
                                          "kwrite", "pluma", "xed", "featherpad", "leafpad"};
    for (const char* v : viewers)
        if (!QStandardPaths::findExecutable(QLatin1String(v)).isEmpty())
            return {v};
    return {};
}

}  // namespace

std::vector<std::string> splitCommandLine(const std::string& cmdLine)
{
    std::vector<std::string> out;
    std::string word;
    bool inWord = false;
    bool quoted = false;
    for (char c : cmdLine) {
        if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if (!quoted && (c == ' ' || c == '\t')) {
            if (inWord)
                out.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        out.push_back(word);
    return out;
}

int GetWindowsDirectory(char* buf, int size)
{
    const std::string dir = windowsDirectory();
    const int needed = static_cast<int>(dir.size()) + 1;
    if (!buf || size <= 0)
        return needed;
    if (needed > size) {
        buf[0] = '\0';
        return needed;
    }
    std::memcpy(buf, dir.data(), dir.size());
    buf[dir.size()] = '\0';
    return needed - 1;
}

unsigned WinExec(const char* cmdLine, unsigned)
{
    if (!cmdLine)
        return 2;
    std::vector<std::string> words = splitCommandLine(cmdLine);
    if (words.empty())
        return 2;
    if (isNotepad(words.front())) {
        std::vector<std::string> viewer = notepadCommand();
        if (viewer.empty())
            return 2;
        words.erase(words.begin());
        words.insert(words.begin(), viewer.begin(), viewer.end());
    }
    const QString name = QString::fromStdString(words.front());
    QString program;
    if (name.contains(QLatin1Char('/'))) {
        const QFileInfo fi(name);
        if (!fi.exists())
            return 2;
        if (!fi.isFile() || !fi.isExecutable())
            return 5;
        program = fi.absoluteFilePath();
    } else {
        program = QStandardPaths::findExecutable(name);
        if (program.isEmpty())
            return 2;
    }
    QStringList args;
    for (size_t i = 1; i < words.size(); ++i)
        args << QString::fromStdString(words[i]);
    // Started directly (fork and exec), so nothing in the line is ever read by a shell.
    return QProcess::startDetached(program, args) ? 33u : 0u;
}

}  // namespace platform
