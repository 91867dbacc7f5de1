// Program start and the Windows directory: WinExec runs the program itself with the words of its
// command line as arguments, never a shell; Notepad is the configured text viewer.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/sysdirs.h"
#include "support/process_helpers.h"

namespace {

// The peer is started with "record", a file and then the words under test; it writes those words
// to the file, one to a line. The tests put this path in command lines without quotes, so it must
// hold no blanks.
const std::string kPeer = SORVIK_BINARY_DIR "/bin/testtool_instance_peer";
constexpr unsigned kShowNormal = 1;

using testsupport::EnvSetting;

// The lines the peer recorded, once its file appears (nullopt after 5 s).
std::optional<std::vector<std::string>> recorded(const QString& file)
{
    // WinExec's result does not tell that the peer has already written its file, so the file is
    // polled: 250 rounds of 20 ms make the 5 s. If it is still missing then, the open below fails
    // and gives nullopt.
    for (int i = 0; i < 250 && !QFileInfo::exists(file); ++i)
        platform::clock().sleepMs(20);
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    std::vector<std::string> lines;
    for (const QByteArray& l : f.readAll().split('\n'))
        lines.push_back(l.toStdString());
    // The newline after the last argument makes split() return one empty piece too many. Just that
    // one goes: "a\n\n" splits into "a", "", "" and gives "a", "", so an empty last argument
    // survives. An empty file gives an empty list, not nullopt.
    if (!lines.empty() && lines.back().empty())
        lines.pop_back();
    return lines;
}

TEST(WinExec, CommandLineNeverReachesAShell)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string d = dir.path().toStdString();
    const std::string out = d + "/args";
    // Each touch or redirection here would leave a bad file in the directory if a shell read the
    // line, and $HOME and * would be expanded. No word holds a blank or a double quote, so
    // splitting the line must give back exactly this list.
    const std::vector<std::string> words = {
        "a;touch", d + "/bad1", "$(touch", d + "/bad2)", "`touch", d + "/bad3`", "|", "touch", d + "/bad4",
        ">", d + "/bad5", "&&", "touch", d + "/bad6", "$HOME", "*",
    };
    std::string line = kPeer + " record " + out;
    for (const std::string& w : words)
        line += " " + w;

    // WinExec reports success with a value above 31; lower values are error codes.
    EXPECT_GT(platform::WinExec(line.c_str(), kShowNormal), 31u);
    const auto args = recorded(QString::fromStdString(out));
    ASSERT_TRUE(args.has_value()) << "the program did not run";
    EXPECT_EQ(*args, words) << "arguments were rewritten on the way";
    // A stray command could still be running when the peer's file is there, so it gets 100 ms to
    // leave its traces before the directory is listed.
    platform::clock().sleepMs(100);
    const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot);
    EXPECT_EQ(left, QStringList{"args"}) << "something besides the program ran";
}

TEST(WinExec, QuotesGroupWordsAndAreRemoved)
{
    struct Case {
        const char* line;
        std::vector<std::string> words;
    };
    // Blanks and tabs in a row count as one separator. Quotes may open in the middle of a word:
    // ab"c d"e becomes the single word abc de. An empty pair of quotes still makes a word, while a
    // line of blanks makes none.
    const Case cases[] = {
        {"prog a  b\tc", {"prog", "a", "b", "c"}},
        {"\"/opt/my prog\" \"two words\" x", {"/opt/my prog", "two words", "x"}},
        {"prog \"\" x", {"prog", "", "x"}},
        {"prog ab\"c d\"e", {"prog", "abc de"}},
        {"   ", {}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::splitCommandLine(c.line), c.words) << c.line;
}

TEST(WinExec, NotepadIsTheConfiguredViewer)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The viewer is chosen by the last part of the path, whatever its case, with or without .exe
    // and with either kind of slash. The directories named here need not exist.
    const char* programs[] = {"C:/WINDOWS/NOTEPAD.EXE", "/home/u/.local/share/sorvik/windows/notepad.exe", "Notepad",
                              "C:\\WINDOWS\\NOTEPAD.EXE"};
    // Every round records to a file of its own (0, 1, 2, 3); with a shared one, recorded() could
    // return at once with the lines of the round before.
    int n = 0;
    for (const char* program : programs) {
        SCOPED_TRACE(program);
        const std::string out = dir.filePath(QString::number(n++)).toStdString();
        // The setting is itself a command line with arguments. Its words come first and those of
        // the WinExec line follow, so the peer records --viewer and then the README path; the
        // program name that was asked for is dropped.
        EnvSetting viewer("SORVIK_NOTEPAD", kPeer + " record " + out + " --viewer");
        const std::string line = std::string(program) + " /home/u/SORVIKW/README.TXT";
        EXPECT_GT(platform::WinExec(line.c_str(), kShowNormal), 31u);
        const auto args = recorded(QString::fromStdString(out));
        ASSERT_TRUE(args.has_value());
        EXPECT_EQ(*args, (std::vector<std::string>{"--viewer", "/home/u/SORVIKW/README.TXT"}));
    }
}

TEST(WinExec, FailuresReportWindowsCodes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // An existing file without execute permission, which must be told apart from a missing one.
    const QString plain = dir.filePath("plain");
    QFile f(plain);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    struct Case {
        std::string line;
        unsigned result;
    };
    // 2 is Windows' "file not found" and 5 its "access denied". An empty line counts as not found,
    // and a directory exists but cannot be run, so it gives 5 like the plain file.
    const Case cases[] = {
        {"", 2},
        {dir.filePath("missing").toStdString() + " x", 2},
        {"sorvik-no-such-program-on-path", 2},
        {plain.toStdString(), 5},
        {dir.path().toStdString(), 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::WinExec(c.line.c_str(), kShowNormal), c.result) << c.line;
    // A null line is reported like an empty one.
    EXPECT_EQ(platform::WinExec(nullptr, kShowNormal), 2u);
}

TEST(WindowsDirectory, FromTheSettingOrUnderTheDataHome)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string home = dir.path().toStdString();
    struct Case {
        const char* name;
        std::optional<std::string> windir, dataHome;
        std::string expect;
    };
    // A setting that is not empty wins over the data home. Trailing slashes go, but the root keeps
    // its only one. A data home must be absolute: "data" is passed over and the path falls back to
    // .local/share under HOME.
    const Case cases[] = {
        {"setting, trailing slashes dropped", "/srv/win//", std::nullopt, "/srv/win"},
        {"setting is the root", "/", std::nullopt, "/"},
        {"data home", std::nullopt, home + "/data", home + "/data/sorvik/windows"},
        {"relative data home ignored", std::nullopt, "data", home + "/.local/share/sorvik/windows"},
        {"empty setting ignored", "", home + "/data", home + "/data/sorvik/windows"},
    };
    // HOME points into the temporary directory, so the directories that the fallback creates stay
    // out of the real home.
    EnvSetting homeVar("HOME", home);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnvSetting w("SORVIK_WINDIR", c.windir);
        EnvSetting x("XDG_DATA_HOME", c.dataHome);
        char buf[144];
        // The result is the length without the terminating null: 8 for "/srv/win".
        EXPECT_EQ(platform::GetWindowsDirectory(buf, sizeof buf), static_cast<int>(c.expect.size()));
        EXPECT_EQ(std::string(buf), c.expect);
        // Creation is checked just for the default location; a directory that comes from the
        // setting need not exist here.
        if (!c.windir || c.windir->empty()) {
            EXPECT_TRUE(QFileInfo(QString::fromStdString(c.expect)).isDir()) << "not created";
        }
    }

    // Too small a buffer: the size needed, and nothing half-copied.
    EnvSetting w("SORVIK_WINDIR", std::string("/srv/windows"));
    // Filled beforehand, so that a buffer left untouched would fail the check for an empty string.
    char small[8] = "xxxxxxx";
    // "/srv/windows" has 12 characters and needs 13 with its null. On success the result leaves
    // the null out, so a value larger than the buffer marks the failure.
    EXPECT_EQ(platform::GetWindowsDirectory(small, sizeof small), 13);
    EXPECT_STREQ(small, "");
}

}  // namespace
