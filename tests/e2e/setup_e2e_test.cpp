// The real installer in a real X window: setup runs from the built distribution directory under
// Xvfb with its home, menu directories and Windows directory in a temporary directory, is answered
// with the keyboard, and leaves every file expanded and equal to its original, menu entries that
// validate and an application that starts from its entry and finds its data files. A second run
// asks before overwriting and reuses the group. The shared bench gives the display and a simulated
// programmer for the installed program. Every step is bounded; every child is killed.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <string>
#include <vector>

#include <sys/stat.h>

#include "pure/install_rules.h"
#include "support/e2e_fixture.h"

namespace {

using testsupport::Child;
using testsupport::slurp;
using testsupport::waitFor;

const QString kDist = QStringLiteral(SORVIK_BINARY_DIR "/dist");
const QString kData = QStringLiteral(SORVIK_SOURCE_DIR "/data");
const std::string kFrameCaption = "Dovrel Sorvik Installation Program";
const std::string kDirCaption = "Sorvik Installation";

class SetupE2E : public testsupport::E2EFixture {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable("desktop-file-validate").isEmpty())
            GTEST_SKIP() << "desktop-file-validate is not installed";
        ASSERT_TRUE(QFileInfo(kDist + "/setup").isExecutable()) << "build the dist target";
        E2EFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        home = tmp.filePath("home");
        windir = tmp.filePath("windows");
        dest = home + "/SORVIKW";
        ASSERT_TRUE(QDir().mkpath(home));
        ASSERT_TRUE(QDir().mkpath(windir));
    }

    void TearDown() override
    {
        setup.stop();
        E2EFixture::TearDown();
    }

    // The bench's surroundings, with home, menu and Windows directories of the test's own.
    QProcessEnvironment setupEnvironment() const
    {
        QProcessEnvironment env = environment();
        env.insert("HOME", home);
        env.insert("XDG_DATA_HOME", tmp.filePath("data"));
        env.insert("XDG_CONFIG_HOME", tmp.filePath("config"));
        env.insert("SORVIK_WINDIR", windir);
        env.remove("SORVIK_PROGMAN");
        return env;
    }

    std::vector<std::string> search(const QStringList& args)
    {
        std::vector<std::string> ids;
        for (const QString& l : QString::fromStdString(xdotool(QStringList{"search"} + args)).split('\n'))
            if (!l.trimmed().isEmpty())
                ids.push_back(l.trimmed().toStdString());
        return ids;
    }

    // The question box: a visible window of setup without a caption of its own, of MSG_BOX's size
    // (136 x 87 dialog units at 6 x 13 pixels per 4 x 8 units), unlike the status dialog.
    std::string questionWindow()
    {
        for (const std::string& id : search({"--onlyvisible", "--pid", QString::number(setup.process.processId())})) {
            const QString w = QString::fromStdString(id);
            const std::string name = xdotool({"getwindowname", w});
            if (name != kFrameCaption && name != kDirCaption &&
                xdotool({"getwindowgeometry", w}).find("Geometry: 204x141") != std::string::npos)
                return id;
        }
        return {};
    }

    void press(const std::string& window, const char* key)
    {
        xdotool({"windowfocus", "--sync", QString::fromStdString(window)});
        xdotool({"key", key});
    }

    // One run: OK in the directory dialog (the proposed destination), Yes to the overwrite question
    // when one is expected, No to the readme question.
    void install(bool overwriteQuestion)
    {
        setup.process.setProcessEnvironment(setupEnvironment());
        setup.process.start(kDist + "/setup", {});
        ASSERT_TRUE(setup.process.waitForStarted(5000));
        std::vector<std::string> dir;
        ASSERT_TRUE(waitFor([&] { return !(dir = search({"--onlyvisible", "--name", "^" + QString::fromStdString(kDirCaption) + "$"})).empty() || !setup.running(); }, 30000))
            << setup.output();
        ASSERT_FALSE(dir.empty()) << setup.output();
        press(dir.front(), "Return");
        std::string box;
        if (overwriteQuestion) {
            ASSERT_TRUE(waitFor([&] { return !(box = questionWindow()).empty(); }, 20000)) << "no overwrite question";
            press(box, "Return");
            ASSERT_TRUE(waitFor([&] { return questionWindow() != box; }, 10000));
        }
        ASSERT_TRUE(waitFor([&] { return !(box = questionWindow()).empty() || !setup.running(); }, 60000))
            << "no readme question";
        ASSERT_FALSE(box.empty()) << setup.output();
        press(box, "Escape");
        ASSERT_TRUE(setup.finished(20000)) << "setup still runs";
        EXPECT_EQ(setup.process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(setup.process.exitCode(), 0);
    }

    // Every file of the distribution lies in the destination under its expanded name, equal to
    // what it was made from.
    void expectInstalled()
    {
        const QStringList files = QDir(kDist).entryList(QDir::Files);
        ASSERT_FALSE(files.isEmpty());
        for (const QString& f : files) {
            const QString name = QString::fromStdString(expandedName(f.toStdString()));
            const QString original = QFileInfo::exists(kData + "/" + name) ? kData + "/" + name : kDist + "/" + f;
            EXPECT_TRUE(slurp(dest + "/" + name) == slurp(original)) << name.toStdString();
        }
        EXPECT_TRUE(QFileInfo(dest + "/sorvikw").isExecutable());
    }

    QStringList menuEntries(const char* sub, const char* pattern) const
    {
        QStringList out;
        const QDir d(tmp.filePath("data/") + sub);
        for (const QString& f : d.entryList({pattern}, QDir::Files))
            out << d.filePath(f);
        return out;
    }

    // A key of a desktop entry, "" when absent.
    static std::string entryKey(const QString& file, const QByteArray& key)
    {
        for (const QString& line : QString::fromStdString(slurp(file)).split('\n'))
            if (line.startsWith(QString::fromLatin1(key + "=")))
                return line.mid(key.size() + 1).toStdString();
        return {};
    }

    Child setup;
    QString home, windir, dest;
};

TEST_F(SetupE2E, InstallsFromTheDistributionAndASecondRunReusesTheGroup)
{
    install(false);
    expectInstalled();

    const QStringList items = menuEntries("applications", "*.desktop");
    const QStringList groups = menuEntries("desktop-directories", "*.directory");
    ASSERT_EQ(items.size(), 3);
    ASSERT_EQ(groups.size(), 1);
    QProcess validate;
    validate.start("desktop-file-validate", items + groups);
    ASSERT_TRUE(validate.waitForFinished(20000));
    EXPECT_EQ(validate.exitCode(), 0) << validate.readAll().toStdString();
    EXPECT_TRUE(QFileInfo::exists(windir + "/SORVIK.GRP"));

    // The application's entry starts it in its own directory, where it finds its data files.
    QString appEntry;
    for (const QString& f : items)
        if (entryKey(f, "Name") == "Dovrel Sorvik Programmer")
            appEntry = f;
    ASSERT_FALSE(appEntry.isEmpty());
    const std::string exec = entryKey(appEntry, "Exec");
    const std::string path = entryKey(appEntry, "Path");
    EXPECT_EQ(path, dest.toStdString());
    QString command = QString::fromStdString(exec);
    command.remove('"');
    app.process.setProcessEnvironment(setupEnvironment());
    app.process.setWorkingDirectory(QString::fromStdString(path));
    app.process.start(command, {"-T"});
    ASSERT_TRUE(app.process.waitForStarted(5000)) << exec;
    EXPECT_TRUE(waitFor([&] { return slurp(dest + "/TRACE.TXT").find("  Device DB Loaded") != std::string::npos; }, 30000))
        << app.output();
    app.stop();
    QFile::remove(dest + "/TRACE.TXT");

    install(true);
    expectInstalled();
    EXPECT_EQ(menuEntries("applications", "*.desktop").size(), 3);
    EXPECT_EQ(menuEntries("desktop-directories", "*.directory").size(), 1);
}

}  // namespace
