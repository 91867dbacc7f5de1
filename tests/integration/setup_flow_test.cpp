// The installer's whole run in this process, offscreen on the virtual clock, answered by the
// scripted operator: a distribution directory of plain and compressed files is installed into a
// temporary home, the program manager gets its commands (recorded, and carried out on a temporary
// desktop menu), and every answer of every dialog ends the run as it should.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>
#include <utime.h>

#include "platform/application.h"
#include "platform/ddeml.h"
#include "platform/msgbox.h"
#include "platform/progman.h"
#include "platform/system.h"
#include "pure/group_rules.h"
#include "resources/modules.h"
#include "resources/setup_ids.h"
#include "setup/setup.h"
#include "support/operator.h"
#include "support/process_helpers.h"
#include "support/szdd_helpers.h"

namespace {

using testsupport::EnvSetting;

const std::string kCaption = "Dovrel Sorvik Installation Program";
const std::string kFailed = "Installation unsuccessful.";
const std::string kReadme = "Installation Successful.\n\nView README File?";
const std::string kGroup = "Dovrel Sorvik Programmer";
constexpr time_t kOldTime = 946684800;  // 2000-01-01

// The program manager as the installer meets it: every command recorded with its time, then
// carried out by the desktop program manager unless the test decides otherwise.
class RecordingProgman : public platform::dde::Server {
public:
    // A new desktop program manager is made at each connection, so one recorder can serve several
    // runs of the installer in a test. Its result decides whether the conversation starts.
    bool connect(const std::string& topic) override
    {
        inner_ = platform::dde::makeProgmanServer();
        return inner_->connect(topic);
    }
    bool execute(const std::string& command) override
    {
        // Command and time are noted before the answer is worked out, so refused commands are in
        // the list too.
        commands.push_back(command);
        times.push_back(platform::clock().nowMs());
        // With an answer set, the command is not passed on and no menu entry is made. Without one,
        // inner_ must exist, so connect has to come before execute.
        if (answer)
            return answer(command);
        return inner_->execute(command);
    }

    std::vector<std::string> commands;
    // Times run parallel to commands: times[i] is the virtual time at which commands[i] came. A
    // test that clears one should clear both before it compares them.
    std::vector<uint64_t> times;
    std::function<bool(const std::string&)> answer;

private:
    std::shared_ptr<platform::dde::Server> inner_;
};

// A file that cannot be opened reads as empty, so tests that care about the difference ask
// QFileInfo::exists.
QByteArray slurp(const std::string& path)
{
    QFile f(QString::fromStdString(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces the whole content of an existing file. A failed assertion returns from this helper
// only, not from the test that called it.
void spit(const std::string& path, const QByteArray& bytes)
{
    QFile f(QString::fromStdString(path));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path;
    f.write(bytes);
}

// Everything the installer touches lies below one temporary directory: source disk, home, Windows
// directory and desktop data. A test lays out the disk, queues the operator's answers in the order
// the windows will come, calls run, and then looks at the windows seen, the commands recorded and
// the files left.
class SetupFlow : public testsupport::OperatorTest {
protected:
    void SetUp() override
    {
        OperatorTest::SetUp();
        useModule(setupResources());
        // The skip comes before any variable or server is set. TearDown still runs after it and
        // finds an empty list to clear.
        if (!testsupport::haveSzddCompressor())
            GTEST_SKIP() << "mscompress is not installed";
        ASSERT_TRUE(tmp.isValid());
        root = tmp.path().toStdString();
        disk = root + "/disk";
        home = root + "/home";
        windir = root + "/windows";
        dest = home + "/SORVIKW";
        // dest is left out on purpose: a destination that exists makes the installer ask about
        // overwriting, so tests that want the question create it themselves.
        for (const std::string& d : {disk, home, windir, disk + "/sub"})
            ASSERT_TRUE(QDir().mkpath(QString::fromStdString(d)));
        // The settings are held in a vector so that they last until TearDown clears it, beyond the
        // end of SetUp.
        env.emplace_back(std::make_unique<EnvSetting>("HOME", home));
        env.emplace_back(std::make_unique<EnvSetting>("SORVIK_WINDIR", windir));
        env.emplace_back(std::make_unique<EnvSetting>("XDG_DATA_HOME", root + "/data"));
        env.emplace_back(std::make_unique<EnvSetting>("XDG_CONFIG_HOME", root + "/config"));
        env.emplace_back(std::make_unique<EnvSetting>("SORVIK_PROGMAN", std::nullopt));
        env.emplace_back(std::make_unique<EnvSetting>("SORVIK_NOTEPAD", root + "/viewer.sh"));
        platform::dde::setServer("PROGMAN", progman);
    }

    void TearDown() override
    {
        // The recorder is unregistered here, but the fixture's own shared pointer keeps it alive
        // until the fixture goes.
        platform::dde::resetServers();
        env.clear();
        OperatorTest::TearDown();
    }

    // The distribution: the program, the help file (two blocks), compressed readme and database,
    // the file that is removed after the copying, and what is not copied: a hidden file and a
    // subdirectory.
    void layOutDisk()
    {
        // Keyed by the installed names and holding the uncompressed bytes, so expectInstalled can
        // compare the destination with this list directly, whether a file was packed or not.
        originals = {
            {"sorvikw", testsupport::sampleBytes(5000, 1)},
            {"SORVIKW.HLP", testsupport::sampleBytes(40000, 2)},
            {"README.TXT", "Dovrel Sorvik Programmer\r\nRead me first.\r\n"},
            {"SORVIK.DB", testsupport::sampleBytes(3000, 3)},
        };
        for (const auto& [name, bytes] : originals) {
            if (name == "README.TXT" || name == "SORVIK.DB") {
                // The packed name has an underscore for its last letter. After the installation
                // the full name must be back: README.TX_ on the disk, README.TXT in the
                // destination.
                const std::string packed = name == "README.TXT" ? "README.TX_" : "SORVIK.DB_";
                spit(disk + "/" + packed, testsupport::szddCompress(bytes, QString::fromStdString(root)));
            } else {
                spit(disk + "/" + name, bytes);
            }
        }
        ::chmod((disk + "/sorvikw").c_str(), 0755);
        // Access and modification time are both set, and only after the file is written, since
        // writing would set the time anew.
        const utimbuf old{kOldTime, kOldTime};
        ::utime((disk + "/SORVIKW.HLP").c_str(), &old);
        // This file is gone from the disk after a successful run, so a test that installs twice
        // has to put it back in between.
        spit(disk + "/svsetup.pif", "pif");
        spit(disk + "/.hidden", "hidden");
        spit(disk + "/sub/inner.txt", "inner");
    }

    int run()
    {
        // The directory part of argv[0] is the source directory the dialog is expected to show. No
        // file named setup is needed there, as the installer runs inside the test process.
        std::string argv0 = disk + "/setup";
        char* argv[] = {argv0.data()};
        // The result of OwlMain goes through exitProgram as in a real program, and the catching
        // wrapper turns the exit into a return value. This lets one test run the installer several
        // times.
        return platform::runCatchingExit([&] { platform::exitProgram(setupapp::OwlMain(1, argv)); });
    }

    void expectInstalled()
    {
        // EXPECT_TRUE around == instead of EXPECT_EQ keeps a failure from printing tens of
        // thousands of bytes.
        for (const auto& [name, bytes] : originals)
            EXPECT_TRUE(slurp(dest + "/" + name) == bytes) << name;
        struct stat st;
        ASSERT_EQ(::stat((dest + "/sorvikw").c_str(), &st), 0);
        // The mask drops the file type bits, so only the permissions given to the source by
        // layOutDisk are compared.
        EXPECT_EQ(st.st_mode & 0777, 0755u);
        ASSERT_EQ(::stat((dest + "/SORVIKW.HLP").c_str(), &st), 0);
        // The copy must carry the date of its source and not the time of the installation.
        EXPECT_EQ(st.st_mtime, kOldTime);
        // The packed names are in the list as well: a compressed file may appear in the
        // destination only under its full name.
        for (const char* gone : {"svsetup.pif", ".hidden", "sub", "README.TX_", "SORVIK.DB_"})
            EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(dest + "/" + gone))) << gone;
        EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(disk + "/svsetup.pif")));
    }

    // The directory dialog answered with OK, after setting the edit to path when one is given.
    void answerDirectory(const std::optional<std::string>& path = std::nullopt)
    {
        // The script is queued, not run: the answer is given when the installer opens the dialog.
        // The text must be set before OK is pressed, because OK ends the dialog.
        auto& s = op.onDialog("DIR_DIALOG");
        if (path)
            s.setText(IDC_DIR_EDIT, *path);
        s.press(IDOK);
    }

    // The next n message boxes answered with OK.
    void answerMessages(int n)
    {
        for (int i = 0; i < n; ++i)
            op.onDialog("MESSAGE_BOX").press(IDOK);
    }

    // The texts of the message and question boxes the operator saw, in order.
    std::vector<std::string> boxTexts() const
    {
        std::vector<std::string> out;
        // Directory and status dialogs are passed over. System message boxes get the prefix
        // "system: " to tell them from the installer's own dialogs. The list covers all runs since
        // the start of the test, so later runs add to its end.
        for (const auto& s : op.seen()) {
            if (s.name == "MESSAGE_BOX")
                out.push_back(s.texts.at(IDC_MESSAGE_TEXT));
            else if (s.name == "MSG_BOX")
                out.push_back(s.texts.at(IDC_MSGBOX_TEXT));
            else if (s.kind == testsupport::SeenWindow::MessageBox)
                out.push_back("system: " + s.text);
        }
        return out;
    }

    std::vector<std::string> firstInstallCommands() const
    {
        // Several tests rely on these positions: 0 creates the group, 1 shows it minimized, and
        // from 3 on ReplaceItem and AddItem alternate for the three items, which makes nine
        // commands.
        return {
            "[CreateGroup(" + kGroup + ",SORVIK.GRP)]",
            "[ShowGroup(" + kGroup + ",2)]",
            "[ShowGroup(" + kGroup + ",1)]",
            "[ReplaceItem(" + kGroup + ")]",
            "[AddItem(" + dest + "/sorvikw," + kGroup + ")]",
            "[ReplaceItem(Programmer Help)]",
            "[AddItem(" + dest + "/SORVIKW.HLP,Programmer Help)]",
            "[ReplaceItem(Programmer Read Me)]",
            "[AddItem(" + windir + "/NOTEPAD.EXE " + dest + "/README.TXT,Programmer Read Me)]",
        };
    }

    QStringList menuFiles(const char* sub, const char* pattern) const
    {
        return QDir(QString::fromStdString(root + "/data/" + sub)).entryList({pattern}, QDir::Files);
    }

    // The directory is removed when the fixture is destroyed, which is after TearDown has run.
    QTemporaryDir tmp;
    std::string root, disk, home, windir, dest;
    std::vector<std::pair<std::string, QByteArray>> originals;
    std::vector<std::unique_ptr<EnvSetting>> env;
    std::shared_ptr<RecordingProgman> progman = std::make_shared<RecordingProgman>();
};

TEST_F(SetupFlow, FirstInstallCopiesExpandsAndMakesTheGroup)
{
    layOutDisk();
    uint32_t frameStyle = 0;
    std::string frameCaption, selected;
    // The checks run while the dialog is open, because the selection in the edit and the main
    // window cannot be asked after the run. The values are copied out and compared later.
    op.onDialog("DIR_DIALOG")
        .then([&](TDialog& d) {
            auto* edit = qobject_cast<QLineEdit*>(testsupport::controlWidget(d, IDC_DIR_EDIT));
            // Inside the lambda a failed assertion leaves only the lambda; the script still goes
            // on to press OK.
            ASSERT_NE(edit, nullptr);
            selected = edit->selectedText().toStdString();
            TFrameWindow* frame = GetApplicationObject()->GetMainWindow();
            frameStyle = frame->Attr.Style;
            frameCaption = frame->GetCaption();
        })
        .press(IDOK);
    // No answer is queued for the status dialog: it is only expected to appear, and the copying
    // goes on by itself.
    op.onDialog("STATUS_DIALOG");
    op.onDialog("MSG_BOX").press(IDCANCEL);  // no readme

    const uint64_t start = clock_.nowMs();
    EXPECT_EQ(run(), 0);

    EXPECT_EQ(op.seenNames(), (std::vector<std::string>{"DIR_DIALOG", "STATUS_DIALOG", "MSG_BOX"}));
    const auto& dir = op.seen()[0];
    EXPECT_EQ(dir.caption, "Sorvik Installation");
    EXPECT_EQ(dir.texts.at(IDC_DIR_SOURCELABEL), "Source Directory: ");
    EXPECT_EQ(dir.texts.at(IDC_DIR_SOURCE), disk + "/");
    EXPECT_EQ(dir.texts.at(IDC_DIR_DESTLABEL), "Destination Directory:");
    EXPECT_EQ(dir.texts.at(IDC_DIR_EDIT), dest);
    EXPECT_EQ(selected, dest) << "the proposed destination is selected whole";
    EXPECT_EQ(frameCaption, kCaption);
    // The frame may offer neither a system menu nor boxes to minimize or maximize it.
    EXPECT_EQ(frameStyle & (WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX), 0u);
    EXPECT_EQ(op.seen()[1].texts.at(IDC_STATUS_TITLE), "Transferring files. Please wait...");
    EXPECT_EQ(op.seen()[1].texts.at(IDCANCEL), "Cancel");
    EXPECT_EQ(op.seen()[2].texts.at(IDC_MSGBOX_TEXT), kReadme);
    EXPECT_EQ(op.seen()[2].texts.at(IDOK), "&Yes");
    EXPECT_EQ(op.seen()[2].texts.at(IDCANCEL), "&No");
    // A run without questions about old files and without failures is silent.
    EXPECT_EQ(platform::beepCount(), 0);

    expectInstalled();
    EXPECT_EQ(progman->commands, firstInstallCommands());
    // A pause after the minimized ShowGroup and after each item.
    ASSERT_EQ(progman->times.size(), 9u);
    // Equality is possible because the clock is virtual: no time passes between commands except
    // the pauses themselves. Index 1 is the minimized ShowGroup; 4 and 6 are the AddItem commands
    // of the first two items.
    EXPECT_EQ(progman->times[2] - progman->times[1], 250u);
    EXPECT_EQ(progman->times[5] - progman->times[4], 250u);
    EXPECT_EQ(progman->times[7] - progman->times[6], 250u);
    // The first command comes only after the copying and the pause on the full gauge, so the time
    // since the start is at least that second.
    EXPECT_GE(progman->times[0] - start, 1000u) << "the full gauge is shown for a second";

    // The desktop menu: one group, three items, each entry valid; the group file names the group.
    EXPECT_EQ(menuFiles("desktop-directories", "*.directory").size(), 1);
    const QStringList items = menuFiles("applications", "*.desktop");
    EXPECT_EQ(items.size(), 3);
    char name[128];
    // The group file is read back with the same function the rules for groups use, and the name
    // must come out whole.
    EXPECT_EQ(readGroupName((windir + "/SORVIK.GRP").c_str(), name, sizeof name), GroupFileStatus::Ok);
    EXPECT_EQ(std::string(name), kGroup);
    const QByteArray app = slurp(root + "/data/applications/sorvik-dovrel-sorvik-programmer-dovrel-sorvik-programmer.desktop");
    // The line end is part of the searched text, so a path with anything after it would not match.
    EXPECT_TRUE(app.contains(QByteArray("Exec=") + QByteArray::fromStdString(dest) + "/sorvikw\n")) << app.constData();
    EXPECT_TRUE(app.contains(QByteArray("Path=") + QByteArray::fromStdString(dest) + "\n")) << app.constData();
    // The outside check of the menu entries is made only where the tool is installed; elsewhere
    // this part is left out without failing.
    if (!QStandardPaths::findExecutable("desktop-file-validate").isEmpty()) {
        QStringList all;
        for (const QString& f : items)
            all << QString::fromStdString(root + "/data/applications/") + f;
        for (const QString& f : menuFiles("desktop-directories", "*.directory"))
            all << QString::fromStdString(root + "/data/desktop-directories/") + f;
        QProcess v;
        v.start("desktop-file-validate", all);
        ASSERT_TRUE(v.waitForFinished(20000));
        EXPECT_EQ(v.exitCode(), 0) << v.readAll().toStdString();
    }
}

TEST_F(SetupFlow, ASecondInstallReusesTheGroupAndReplacesItsItems)
{
    layOutDisk();
    answerDirectory();
    op.onDialog("STATUS_DIALOG");
    op.onDialog("MSG_BOX").press(IDCANCEL);
    ASSERT_EQ(run(), 0);
    // Only the recorder is emptied. The operator's list of seen windows goes on, which is why the
    // box texts below are counted from the first run.
    progman->commands.clear();
    progman->times.clear();

    spit(disk + "/svsetup.pif", "pif");
    answerDirectory();
    op.onDialog("MSG_BOX").press(IDOK);  // overwrite
    op.onDialog("STATUS_DIALOG");
    op.onDialog("MSG_BOX").press(IDCANCEL);
    platform::resetBeepCount();
    EXPECT_EQ(run(), 0);

    // Index 0 is the readme question of the first run, so the overwrite question of the second run
    // is at 1.
    EXPECT_EQ(boxTexts()[1], "Sorvik files found in selected directory.\nOverwrite existing files?");
    // The one beep belongs to the overwrite question; the count was set back just before this run.
    EXPECT_EQ(platform::beepCount(), 1);
    expectInstalled();
    std::vector<std::string> again = firstInstallCommands();
    // The group exists by now, so the same commands are expected without CreateGroup at the front.
    again.erase(again.begin());
    EXPECT_EQ(progman->commands, again);
    // Still one group and three items: the second run replaced the entries and added none.
    EXPECT_EQ(menuFiles("desktop-directories", "*.directory").size(), 1);
    EXPECT_EQ(menuFiles("applications", "*.desktop").size(), 3);
}

TEST_F(SetupFlow, CancellingTheDirectoryDialogEndsSilently)
{
    layOutDisk();
    using Answer = std::function<void(testsupport::ScriptedOperator::Script&)>;
    // Cancel button, Esc key and closing the window are three ways out of the dialog and must all
    // have the same effect.
    const std::vector<Answer> answers = {
        [](auto& s) { s.press(IDCANCEL); },
        [](auto& s) { s.escape(); },
        [](auto& s) { s.close(); },
    };
    // All three answers are queued first, and each run below takes the next one.
    for (const Answer& a : answers)
        a(op.onDialog("DIR_DIALOG"));
    for (size_t i = 0; i < answers.size(); ++i)
        EXPECT_EQ(run(), 0);
    // Three directory dialogs and nothing else: cancelling here brings up no failure message,
    // unlike a No to the overwrite question.
    EXPECT_EQ(op.seenNames(), (std::vector<std::string>(answers.size(), "DIR_DIALOG")));
    EXPECT_EQ(platform::beepCount(), 0);
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(dest)));
    EXPECT_TRUE(progman->commands.empty());
}

TEST_F(SetupFlow, NoToTheOverwriteQuestionEndsUnsuccessfully)
{
    layOutDisk();
    // An empty directory is enough to bring up the question; the installer does not need to find
    // files in it.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(dest)));
    answerDirectory(dest + "/");  // one trailing "/" goes
    op.onDialog("MSG_BOX").press(IDCANCEL);
    op.onDialog("MESSAGE_BOX").press(IDOK);
    const uint64_t start = clock_.nowMs();
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{
                              "Sorvik files found in selected directory.\nOverwrite existing files?", kFailed}));
    EXPECT_GE(clock_.nowMs() - start, 500u);
    // One beep comes with the question and one with the failure message.
    EXPECT_EQ(platform::beepCount(), 2);
    // The refusal comes before the first copy, so the directory is as empty as before.
    EXPECT_TRUE(QDir(QString::fromStdString(dest)).isEmpty());
}

TEST_F(SetupFlow, DestinationsThatCannotHoldTheFilesEndUnsuccessfully)
{
    layOutDisk();
    spit(root + "/afile", "a file, not a directory");

    // A directory that cannot be made.
    answerDirectory(root + "/missing/parent");
    answerMessages(2);
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{"Cannot create the destination direcory.", kFailed}));
    EXPECT_EQ(platform::beepCount(), 2);

    // A file of that name counts as existing; the first file then fails to be written.
    answerDirectory(root + "/afile");
    op.onDialog("MSG_BOX").press(IDOK);
    op.onDialog("STATUS_DIALOG");
    answerMessages(1);
    EXPECT_EQ(run(), 0);
    // The list still holds the two messages of the first run, so only its last entry is compared.
    EXPECT_EQ(boxTexts().back(), kFailed);
    // The count was not set back: two beeps from the first run, then one for the question and one
    // for the failure.
    EXPECT_EQ(platform::beepCount(), 4);
    EXPECT_TRUE(progman->commands.empty());
}

TEST_F(SetupFlow, AFileThatCannotBeExpandedFailsTheInstallation)
{
    const QByteArray good = testsupport::szddCompress(testsupport::sampleBytes(9000), QString::fromStdString(root));
    ASSERT_FALSE(good.isEmpty());
    QByteArray liar = good;
    // In the SZDD header the size of the expanded file starts at byte 10, lowest byte first, so
    // adding one turns 9000 into 9001 while the packed data stays correct.
    liar[10] = static_cast<char>(liar[10] + 1);
    // The last entry is given its length of 14 because the zero bytes would otherwise end the
    // string early. Its literal is split before the A, which the preceding hex escape would take
    // in as another digit.
    const std::pair<const char*, QByteArray> bad[] = {
        {"cut", good.left(good.size() / 2)},
        {"not compressed", "plain text under a compressed name"},
        {"a header that lies about the size", liar},
        {"expands to nothing", QByteArray("SZDD\x88\xf0\x27\x33" "A\0\0\0\0\0", 14)},
    };
    for (const auto& [what, bytes] : bad) {
        // Without the old destination no overwrite question comes, for which no answer is queued.
        // Emptying the disk leaves the bad file as the only one to install.
        QDir(QString::fromStdString(dest)).removeRecursively();
        QDir(QString::fromStdString(disk)).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(disk)));
        spit(disk + "/ZRBALG1.AL_", bytes);
        answerDirectory();
        op.onDialog("STATUS_DIALOG");
        answerMessages(1);
        const uint64_t start = clock_.nowMs();
        EXPECT_EQ(run(), 0) << what;
        EXPECT_EQ(boxTexts().back(), kFailed) << what;
        EXPECT_GE(clock_.nowMs() - start, 1000u) << what;
        // A partial file may stay behind, but it must not be longer than the real content. A
        // missing file has size 0 and passes too.
        EXPECT_LE(QFileInfo(QString::fromStdString(dest + "/ZRBALG1.ALG")).size(), 9000) << what;
    }
    EXPECT_TRUE(progman->commands.empty());
}

TEST_F(SetupFlow, AnAbortStopsAtTheNextBlockAndLeavesOtherFilesAlone)
{
    using Abort = std::function<void(testsupport::ScriptedOperator::Script&)>;
    const std::pair<const char*, Abort> aborts[] = {
        {"Esc held", [](auto& s) { s.holdKey(VK_ESCAPE); }},
        {"Cancel", [](auto& s) { s.press(IDCANCEL).then([](TDialog&) { platform::markInputPending(); }); }},
    };
    // 100000 bytes are three blocks of 31744 and a rest of 4768, so a file stopped after its first
    // block is clearly cut. The two files differ in content so that one cannot be taken for the
    // other.
    const QByteArray big1 = testsupport::sampleBytes(100000, 7);
    const QByteArray big2 = testsupport::sampleBytes(100000, 8);
    for (const auto& [what, abort] : aborts) {
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(dest)));
        spit(disk + "/BIG1.BIN", big1);
        spit(disk + "/BIG2.BIN", big2);
        // Written anew in each round, because the round before has overwritten one of the two.
        spit(dest + "/BIG1.BIN", "old");
        spit(dest + "/BIG2.BIN", "old");
        answerDirectory();
        op.onDialog("MSG_BOX").press(IDOK);
        abort(op.onDialog("STATUS_DIALOG"));
        answerMessages(2);
        platform::resetBeepCount();
        EXPECT_EQ(run(), 0) << what;
        // The held Esc would otherwise still be down when the next round starts.
        platform::resetKeyState();
        const auto texts = boxTexts();
        // Makes sure that the index size() - 2 below does not wrap around.
        ASSERT_GE(texts.size(), 2u);
        EXPECT_EQ(texts[texts.size() - 2], "Sorvik Installation aborted") << what;
        EXPECT_EQ(texts.back(), kFailed) << what;
        EXPECT_EQ(platform::beepCount(), 2) << what << ": before the question and before the failure";

        // One file was begun and stopped after its first block; the other was never opened.
        const QByteArray got1 = slurp(dest + "/BIG1.BIN");
        const QByteArray got2 = slurp(dest + "/BIG2.BIN");
        // The directory's order decides which file comes first, so the test finds out from the
        // content: the one that no longer reads "old" was begun.
        const bool firstWasBegun = got1 != "old";
        const QByteArray& begun = firstWasBegun ? got1 : got2;
        // The begun file must be exactly the first 31744 bytes of its source: neither empty nor
        // continued into a second block.
        EXPECT_TRUE(begun == (firstWasBegun ? big1 : big2).left(31744)) << what << ": " << begun.size();
        EXPECT_EQ(firstWasBegun ? got2 : got1, QByteArray("old")) << what;
    }
    EXPECT_TRUE(progman->commands.empty());
}

// Esc pressed while a compressed file expands is noticed at the start of the next file's turn: that
// file's existing destination keeps what it held; it is not opened and emptied.
TEST_F(SetupFlow, AnAbortNoticedBetweenFilesDoesNotEmptyTheNextDestination)
{
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(dest)));
    spit(disk + "/PACKED.TX_", testsupport::szddCompress(testsupport::sampleBytes(2000, 20), QString::fromStdString(root)));
    // The plain file must come second in the directory's order: pick a name that does.
    std::string plain;
    // readdir gives names in an order set by the file system and not sorted. Up to 100 names are
    // tried; each one that lists before the packed file is deleted again, so in the end the disk
    // holds just the two files in the wanted order.
    for (int i = 0; i < 100 && plain.empty(); ++i) {
        const std::string name = "PLAIN" + std::to_string(i) + ".BIN";
        spit(disk + "/" + name, testsupport::sampleBytes(1000, 30));
        std::vector<std::string> order;
        if (DIR* d = ::opendir(disk.c_str())) {
            // The same entries are left out that the installer does not copy: names with a leading
            // dot and the subdirectory made in SetUp.
            while (const dirent* e = ::readdir(d))
                if (e->d_name[0] != '.' && std::string(e->d_name) != "sub")
                    order.push_back(e->d_name);
            ::closedir(d);
        }
        if (order.size() == 2 && order[0] == "PACKED.TX_")
            plain = name;
        else
            QFile::remove(QString::fromStdString(disk + "/" + name));
    }
    ASSERT_FALSE(plain.empty()) << "no name that lists after the compressed file";
    // The old content is the probe: opening the destination for writing would already have emptied
    // it.
    spit(dest + "/" + plain, "old");
    answerDirectory();
    op.onDialog("MSG_BOX").press(IDOK);
    // Esc is down from the moment the status dialog opens, so it is already held while the packed
    // file expands.
    op.onDialog("STATUS_DIALOG").holdKey(VK_ESCAPE);
    answerMessages(2);
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(boxTexts()[boxTexts().size() - 2], "Sorvik Installation aborted");
    EXPECT_EQ(slurp(dest + "/" + plain), QByteArray("old"));
    // The file expanded before the abort was noticed is there under its full name.
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(dest + "/PACKED.TXT")));
}

TEST_F(SetupFlow, WithoutAProgramManagerTheFilesStayAndNoReadmeIsOffered)
{
    layOutDisk();
    // Takes away the recorder that SetUp registered, so that the setting below decides whether
    // there is a program manager.
    platform::dde::resetServers();
    EnvSetting absent("SORVIK_PROGMAN", "none");
    answerDirectory();
    op.onDialog("STATUS_DIALOG");
    op.onMessageBox("Can't start DDE conversation.", IDOK, kCaption);
    EXPECT_EQ(run(), 0);
    expectInstalled();
    // This is the only box: neither the failure message nor the readme question may follow,
    // although the files are installed.
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{"system: Can't start DDE conversation."}));
    // The mask leaves only the icon bits, so other flags of the box do not matter.
    EXPECT_EQ(op.seen().back().flags & MB_ICONMASK, static_cast<UINT>(MB_ICONHAND));
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(windir + "/SORVIK.GRP")));
}

TEST_F(SetupFlow, RefusedSlowOrLostCommandsDoNotChangeTheFlow)
{
    layOutDisk();
    struct Case {
        const char* what;
        std::function<bool(const std::string&)> answer;
        size_t commandsSeen;
        std::vector<std::string> boxes;
    };
    // In these cases the recorder answers itself and carries nothing out, so no group comes into
    // being and each round expects CreateGroup again. That makes nine commands wherever the
    // conversation lasts.
    const std::vector<Case> cases = {
        {"refused", [](const std::string&) { return false; }, 9, {}},
        {"too slow",
         [this](const std::string&) {
             // Only the virtual clock moves, by 3.5 seconds for each command, so the test itself
             // does not wait.
             clock_.advance(3500);
             return true;
         },
         9, {}},
        {"error, then the program manager goes",
         [this](const std::string& c) {
             if (c.find("ShowGroup") != std::string::npos && c.find(",2)") != std::string::npos)
                 platform::dde::reportError(DMLERR_SYS_ERROR);
             // ReplaceItem for the help file is the sixth command. It is still recorded, then the
             // connection is gone and the other three are not sent: hence 6.
             if (c.find("ReplaceItem(Programmer Help)") != std::string::npos)
                 platform::dde::serverDisconnects("PROGMAN");
             return true;
         },
         6,
         {"system: A critical DDE error has occured.", "system: DDE Disconnected."}},
    };
    for (const Case& c : cases) {
        progman->commands.clear();
        progman->answer = c.answer;
        QDir(QString::fromStdString(dest)).removeRecursively();
        answerDirectory();
        op.onDialog("STATUS_DIALOG");
        // The first 8 characters are the prefix "system: ", which boxTexts uses but the box itself
        // does not show.
        for (const std::string& b : c.boxes)
            op.onMessageBox(b.substr(8), IDOK, kCaption);
        op.onDialog("MSG_BOX").press(IDCANCEL);
        // Windows of earlier rounds stay in the list, so the comparison starts from its length
        // before this run.
        const size_t before = op.seen().size();
        EXPECT_EQ(run(), 0) << c.what;
        EXPECT_EQ(progman->commands.size(), c.commandsSeen) << c.what;
        std::vector<std::string> shown;
        for (size_t i = before; i < op.seen().size(); ++i)
            if (op.seen()[i].kind == testsupport::SeenWindow::MessageBox)
                shown.push_back("system: " + op.seen()[i].text);
        EXPECT_EQ(shown, c.boxes) << c.what;
        EXPECT_EQ(op.seen().back().name, "MSG_BOX") << c.what << ": the readme question still comes";
    }
}

TEST_F(SetupFlow, DdeStartUpFailuresEndTheProgramAtOnce)
{
    layOutDisk();
    // Each entry arms a failure for the next start only and names the text of the box that must
    // follow.
    const std::pair<std::function<void()>, std::string> failures[] = {
        {[] { platform::dde::failNextInitialize(DMLERR_SYS_ERROR); }, "DDE Initialization failed."},
        {[] { platform::dde::failNextStringHandles(); }, "Creation of DDE strings failed."},
    };
    for (const auto& [fail, text] : failures) {
        fail();
        op.onMessageBox(text, IDOK, kCaption);
        EXPECT_EQ(run(), 0) << text;
        EXPECT_EQ(op.seen().back().text, text);
        EXPECT_EQ(op.seen().back().flags & MB_ICONMASK, static_cast<UINT>(MB_ICONHAND));
    }
    // Two runs and two windows: each run showed its error box and ended there.
    EXPECT_EQ(op.seen().size(), 2u) << "no directory dialog after a DDE failure";
}

// With a long Windows directory and destination the readme item's command and the readme's command
// line no longer fit their buffers: they are left out rather than sent cut; the rest goes on.
TEST_F(SetupFlow, CommandsTooLongForTheirBuffersAreNotSentCut)
{
    layOutDisk();
    // The fill makes the path exactly 130 characters long whatever the temporary directory is
    // called, and the destination below exactly 79. This needs a root shorter than 79 characters,
    // as the subtraction is unsigned.
    const std::string longWindir = root + "/" + std::string(130 - root.size() - 1, 'w');
    const std::string longDest = root + "/" + std::string(79 - root.size() - 1, 'd');
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(longWindir)));
    // Declared in the test, it covers the fixture's value and goes at the end of the test, before
    // TearDown.
    EnvSetting windirSetting("SORVIK_WINDIR", longWindir);
    const std::string seen = root + "/viewer-args.txt";
    spit(root + "/viewer.sh", QByteArray::fromStdString("#!/bin/sh\necho \"$@\" > " + seen + "\n"));
    ::chmod((root + "/viewer.sh").c_str(), 0755);
    answerDirectory(longDest);
    op.onDialog("STATUS_DIALOG");
    op.onDialog("MSG_BOX").press(IDOK);
    EXPECT_EQ(run(), 0);
    // With these paths the AddItem command of the readme would be 263 characters long, while that
    // of the program is 123 and is sent. So the last of the nine commands is missing and its
    // ReplaceItem is the end of the list.
    ASSERT_EQ(progman->commands.size(), 8u);
    EXPECT_EQ(progman->commands.back(), "[ReplaceItem(Programmer Read Me)]");
    EXPECT_EQ(progman->commands[4], "[AddItem(" + longDest + "/sorvikw," + kGroup + ")]");
    // The viewer would be a separate process that does not follow the virtual clock, so real time
    // is given for its file to appear.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(seen))) << "the viewer was started with a cut line";
}

TEST_F(SetupFlow, YesToTheReadmeQuestionOpensItInTheTextViewer)
{
    layOutDisk();
    const std::string seen = root + "/viewer-args.txt";
    // The script writes to a .part file and renames it when done, so once the final name exists
    // its content is complete.
    spit(root + "/viewer.sh", QByteArray::fromStdString("#!/bin/sh\necho \"$@\" > " + seen + ".part && mv " + seen +
                                                        ".part " + seen + "\n"));
    ::chmod((root + "/viewer.sh").c_str(), 0755);
    answerDirectory();
    op.onDialog("STATUS_DIALOG");
    op.onDialog("MSG_BOX").press(IDOK);
    EXPECT_EQ(run(), 0);
    // Up to 250 real waits of 20 ms, about five seconds, because the viewer may still be running
    // when the installer has ended.
    for (int i = 0; i < 250 && !QFileInfo::exists(QString::fromStdString(seen)); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The viewer must get the installed readme as its only argument; trimmed takes off the line
    // end that echo adds.
    EXPECT_EQ(slurp(seen).trimmed().toStdString(), dest + "/README.TXT");
}

}  // namespace
