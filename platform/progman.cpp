// The program manager keeps no state of its own beyond the conversation's current group: the menu
// files are the groups and items, so a second installation finds what the first one made. Every
// file is written whole or not at all (QSaveFile), and the submenu is rewritten from the item files
// after each change.
#include "platform/progman.h"

#include "platform/sysdirs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QString>

#include <cctype>
#include <cstdlib>
#include <strings.h>

namespace platform::dde {

namespace {

constexpr const char PREFIX[] = "sorvik-";

std::string homeDir()
{
    const char* home = std::getenv("HOME");
    return home && home[0] == '/' ? home : "/tmp";
}

// An XDG base directory: the variable when it is an absolute path, else the fallback under home.
std::string xdgDir(const char* variable, const char* fallback)
{
    const char* v = std::getenv(variable);
    if (v && v[0] == '/')
        return v;
    return homeDir() + "/" + fallback;
}

std::string dataHome() { return xdgDir("XDG_DATA_HOME", ".local/share"); }
std::string configHome() { return xdgDir("XDG_CONFIG_HOME", ".config"); }

std::string directoryFile(const std::string& group)
{
    return dataHome() + "/desktop-directories/" + PREFIX + menuId(group) + ".directory";
}
std::string applicationsDir() { return dataHome() + "/applications"; }
std::string itemPrefix(const std::string& group) { return PREFIX + menuId(group) + "-"; }
std::string itemFile(const std::string& group, const std::string& item)
{
    return applicationsDir() + "/" + itemPrefix(group) + menuId(item) + ".desktop";
}
std::string menuFile(const std::string& group)
{
    return configHome() + "/menus/applications-merged/" + PREFIX + menuId(group) + ".menu";
}

bool writeWhole(const std::string& path, const std::string& contents)
{
    const QString p = QString::fromStdString(path);
    if (!QDir().mkpath(QFileInfo(p).path()))
        return false;
    QSaveFile f(p);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    if (f.write(contents.data(), static_cast<qint64>(contents.size())) != static_cast<qint64>(contents.size())) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

bool exists(const std::string& path) { return QFileInfo::exists(QString::fromStdString(path)); }

std::string xmlText(const std::string& s)
{
    std::string out;
    for (char c : s) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += c;
        }
    }
    return out;
}

// The submenu of the group with every item file it has now.
bool writeMenu(const std::string& group)
{
    const std::string id = std::string(PREFIX) + menuId(group);
    std::string menu =
        "<!DOCTYPE Menu PUBLIC \"-//freedesktop//DTD Menu 1.0//EN\"\n"
        " \"http://www.freedesktop.org/standards/menu-spec/menu-1.0.dtd\">\n"
        "<Menu>\n  <Name>Applications</Name>\n  <Menu>\n    <Name>" +
        xmlText(id) + "</Name>\n    <Directory>" + xmlText(id) + ".directory</Directory>\n    <Include>\n";
    const QStringList items = QDir(QString::fromStdString(applicationsDir()))
                                  .entryList({QString::fromStdString(itemPrefix(group)) + "*.desktop"}, QDir::Files,
                                             QDir::Name);
    for (const QString& f : items)
        menu += "      <Filename>" + xmlText(f.toStdString()) + "</Filename>\n";
    menu += "    </Include>\n  </Menu>\n</Menu>\n";
    return writeWhole(menuFile(group), menu);
}

bool isNotepad(const std::string& program)
{
    const size_t cut = program.find_last_of('/');
    const std::string name = cut == std::string::npos ? program : program.substr(cut + 1);
    return strcasecmp(name.c_str(), "NOTEPAD.EXE") == 0 || strcasecmp(name.c_str(), "NOTEPAD") == 0;
}

bool isFile(const std::string& path)
{
    const QFileInfo f(QString::fromStdString(path));
    return f.exists() && f.isFile();
}

std::string trimmed(const std::string& s)
{
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1])))
        --e;
    return s.substr(b, e - b);
}

class ProgmanServer : public Server {
public:
    bool connect(const std::string& topic) override { return strcasecmp(topic.c_str(), "PROGMAN") == 0; }

    bool execute(const std::string& text) override
    {
        std::vector<ProgmanCommand> commands;
        if (!parseProgmanCommands(text, commands))
            return false;
        for (const ProgmanCommand& c : commands)
            if (!run(c))
                return false;
        return true;
    }

private:
    bool run(const ProgmanCommand& c)
    {
        const auto is = [&](const char* name) { return strcasecmp(c.name.c_str(), name) == 0; };
        if (is("CreateGroup"))
            return createGroup(c.args);
        if (is("ShowGroup"))
            return showGroup(c.args);
        if (is("AddItem"))
            return addItem(c.args);
        if (is("ReplaceItem"))
            return replaceItem(c.args);
        return false;
    }

    bool createGroup(const std::vector<std::string>& args)
    {
        if (args.empty() || args.size() > 2 || menuId(args[0]).empty())
            return false;
        const std::string& name = args[0];
        // The group file lies in the Windows directory; a name with a path is not taken.
        std::string file = args.size() == 2 && !args[1].empty() ? args[1] : menuId(name) + ".grp";
        if (file.find('/') != std::string::npos)
            return false;
        if (!exists(directoryFile(name)) &&
            !writeWhole(directoryFile(name),
                        "[Desktop Entry]\nType=Directory\nName=" + desktopValue(name) + "\n"))
            return false;
        char windir[512];
        if (GetWindowsDirectory(windir, sizeof windir) <= 0 || windir[0] == '\0')
            return false;
        const std::vector<unsigned char> image = groupFileImage(name);
        if (!writeWhole(std::string(windir) + "/" + file, std::string(image.begin(), image.end())))
            return false;
        current_ = name;
        return writeMenu(name);
    }

    bool showGroup(const std::vector<std::string>& args)
    {
        if (args.empty() || menuId(args[0]).empty() || !exists(directoryFile(args[0])))
            return false;
        current_ = args[0];
        return true;
    }

    bool addItem(const std::vector<std::string>& args)
    {
        if (current_.empty() || args.empty() || trimmed(args[0]).empty())
            return false;
        const std::string commandLine = trimmed(args[0]);
        std::string name = args.size() > 1 ? args[1] : "";
        if (menuId(name).empty()) {
            const size_t cut = commandLine.find_last_of('/');
            name = cut == std::string::npos ? commandLine : commandLine.substr(cut + 1);
        }
        const DesktopCommand cmd = desktopCommandFor(commandLine);
        std::string entry = "[Desktop Entry]\nType=Application\nName=" + desktopValue(name) +
                            "\nExec=" + desktopValue(cmd.exec) + "\n";
        if (!cmd.path.empty())
            entry += "Path=" + desktopValue(cmd.path) + "\n";
        entry += "Terminal=false\nCategories=Utility;\n";
        return writeWhole(itemFile(current_, name), entry) && writeMenu(current_);
    }

    bool replaceItem(const std::vector<std::string>& args)
    {
        if (current_.empty() || args.size() != 1 || menuId(args[0]).empty())
            return false;
        QFile f(QString::fromStdString(itemFile(current_, args[0])));
        if (!f.exists())
            return false;
        return f.remove() && writeMenu(current_);
    }

    std::string current_;
};

}  // namespace

std::shared_ptr<Server> makeProgmanServer() { return std::make_shared<ProgmanServer>(); }

bool parseProgmanCommands(const std::string& text, std::vector<ProgmanCommand>& out)
{
    out.clear();
    size_t i = 0;
    const auto skipBlanks = [&] {
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
            ++i;
    };
    skipBlanks();
    if (i == text.size())
        return false;
    while (i < text.size()) {
        if (text[i] != '[')
            return false;
        ++i;
        ProgmanCommand c;
        while (i < text.size() && std::isalpha(static_cast<unsigned char>(text[i])))
            c.name += text[i++];
        if (c.name.empty())
            return false;
        skipBlanks();
        if (i < text.size() && text[i] == '(') {
            ++i;
            std::string arg;
            bool quoted = false;
            bool closed = false;
            for (; i < text.size(); ++i) {
                const char ch = text[i];
                if (ch == '"') {
                    quoted = !quoted;
                } else if (!quoted && ch == ',') {
                    c.args.push_back(trimmed(arg));
                    arg.clear();
                } else if (!quoted && ch == ')') {
                    c.args.push_back(trimmed(arg));
                    closed = true;
                    ++i;
                    break;
                } else {
                    arg += ch;
                }
            }
            if (!closed)
                return false;
            if (c.args.size() == 1 && c.args[0].empty())
                c.args.clear();
        }
        skipBlanks();
        if (i >= text.size() || text[i] != ']')
            return false;
        ++i;
        out.push_back(std::move(c));
        skipBlanks();
    }
    return true;
}

DesktopCommand desktopCommandFor(const std::string& commandLine)
{
    // The program is the whole line when that names a file; else the shortest part before a blank
    // that names a file or Notepad, the rest being its one argument (so that paths with blanks hold);
    // else the line split at blanks.
    std::string program;
    std::vector<std::string> args;
    if (isFile(commandLine)) {
        program = commandLine;
    } else {
        for (size_t blank = commandLine.find(' '); blank != std::string::npos;
             blank = commandLine.find(' ', blank + 1)) {
            const std::string head = commandLine.substr(0, blank);
            if (isNotepad(head) || isFile(head)) {
                program = head;
                const std::string rest = trimmed(commandLine.substr(blank + 1));
                if (!rest.empty())
                    args.push_back(rest);
                break;
            }
        }
        if (program.empty()) {
            args = splitCommandLine(commandLine);
            if (!args.empty()) {
                program = args.front();
                args.erase(args.begin());
            }
        }
    }

    DesktopCommand cmd;
    const QFileInfo info(QString::fromStdString(program));
    if (isNotepad(program)) {
        cmd.exec = "xdg-open";
    } else if (info.isFile() && info.isExecutable()) {
        cmd.exec = desktopExecArgument(program);
        cmd.path = info.absolutePath().toStdString();
    } else {
        cmd.exec = "xdg-open " + desktopExecArgument(program);
    }
    for (const std::string& a : args)
        cmd.exec += " " + desktopExecArgument(a);
    return cmd;
}

std::string desktopExecArgument(const std::string& arg)
{
    static const std::string reserved = " \t\n\"'\\><~|&;$*?#()`";
    std::string out;
    bool quote = arg.empty();
    for (char c : arg) {
        if (reserved.find(c) != std::string::npos)
            quote = true;
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            out += '\\';
        if (c == '%')
            out += '%';  // a field code otherwise
        out += c;
    }
    return quote ? "\"" + out + "\"" : out;
}

std::string desktopValue(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default: out += c;
        }
    }
    return out;
}

std::string menuId(const std::string& name)
{
    std::string id;
    bool gap = false;
    for (char c : name) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (std::isalnum(u) && u < 0x80) {
            if (gap && !id.empty())
                id += '-';
            id += static_cast<char>(std::tolower(u));
            gap = false;
        } else {
            gap = true;
        }
    }
    return id;
}

std::vector<unsigned char> groupFileImage(const std::string& name)
{
    constexpr size_t HEADER = 34;
    std::vector<unsigned char> b(HEADER, 0);
    const auto put16 = [&](size_t at, unsigned v) {
        b[at] = static_cast<unsigned char>(v & 0xFF);
        b[at + 1] = static_cast<unsigned char>((v >> 8) & 0xFF);
    };
    b[0] = 'P';
    b[1] = 'M';
    b[2] = 'C';
    b[3] = 'C';
    for (char c : name)
        b.push_back(static_cast<unsigned char>(c));
    b.push_back(0);
    if (b.size() % 2)
        b.push_back(0);
    put16(6, static_cast<unsigned>(b.size() & 0xFFFF));  // size of the group
    put16(8, 1);                                          // shown normally
    put16(22, HEADER);                                    // the name follows the header
    put16(24, 32);                                        // icon size
    put16(26, 32);
    unsigned sum = 0;
    for (size_t i = 0; i + 1 < b.size(); i += 2)
        sum += static_cast<unsigned>(b[i]) | static_cast<unsigned>(b[i + 1]) << 8;
    put16(4, (0x10000u - (sum & 0xFFFF)) & 0xFFFF);
    return b;
}

}  // namespace platform::dde
