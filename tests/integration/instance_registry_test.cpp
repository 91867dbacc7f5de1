// The per-user window registry across processes: a peer program publishes a frame, this test finds
// it by class and title, activates it, sees it renamed and gone; and the other way round, a
// program without an event loop finds and activates a window of this process.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/clock.h"
#include "platform/instance.h"
#include "support/process_helpers.h"

namespace {

const QString kPeer = QStringLiteral(SORVIK_BINARY_DIR "/bin/testtool_instance_peer");

using testsupport::EnvSetting;

// A peer program, talked to through its standard input and output.
class Peer {
public:
    explicit Peer(const QStringList& args)
    {
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(kPeer, args);
    }
    ~Peer()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(2000);
        }
    }
    qint64 pid() const { return process_.processId(); }
    void send(const char* line)
    {
        process_.write(line);
        process_.write("\n");
        process_.waitForBytesWritten(1000);
    }
    // The next line of output, waited for in 20 ms slices; "" on time-out or end.
    std::string nextLine(int slices = 250)
    {
        for (int i = 0; i < slices; ++i) {
            if (process_.canReadLine())
                return process_.readLine().trimmed().toStdString();
            if (!process_.waitForReadyRead(20) && process_.state() == QProcess::NotRunning && !process_.canReadLine())
                return {};
        }
        return {};
    }
    bool hasLine() { return process_.canReadLine() || (process_.waitForReadyRead(0) && process_.canReadLine()); }
    bool finished(int ms = 3000) { return process_.waitForFinished(ms) && process_.exitStatus() == QProcess::NormalExit; }
    int exitCode() const { return process_.exitCode(); }
    void kill()
    {
        process_.kill();
        process_.waitForFinished(2000);
    }

private:
    QProcess process_;
};

class WindowRegistry : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        env_.emplace("SORVIK_RUNTIME_DIR", dir_.path().toStdString());
        ASSERT_FALSE(platform::registryDirectory().empty());
        title_ = "Sorvik Registry Test " + std::to_string(::getpid());
    }

    std::vector<QString> sockets() const
    {
        std::vector<QString> out;
        for (const QString& n : QDir(dir_.path()).entryList(QDir::System | QDir::Files))
            out.push_back(n);
        return out;
    }

    QTemporaryDir dir_;
    std::optional<EnvSetting> env_;
    std::string title_;
};

TEST_F(WindowRegistry, FindsActivatesRenamesAndForgetsAPeerWindow)
{
    Peer peer({"publish", "OwlWindow", QString::fromStdString(title_)});
    ASSERT_EQ(peer.nextLine(), "ready");

    std::string upper = title_;
    for (char& ch : upper)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    struct Lookup {
        const char* name;
        const char* cls;
        std::string title;
        bool found;
    };
    const Lookup lookups[] = {
        {"exact", "OwlWindow", title_, true},
        {"case ignored", "OWLWINDOW", upper, true},
        {"any class", nullptr, title_, true},
        {"other class", "QWidget", title_, false},
        {"title prefix only", "OwlWindow", title_.substr(0, title_.size() - 1), false},
        {"longer title", "OwlWindow", title_ + " ", false},
    };
    for (const Lookup& l : lookups) {
        SCOPED_TRACE(l.name);
        EXPECT_EQ(platform::FindWindow(l.cls, l.title.c_str()) != 0, l.found);
    }

    const platform::HWND w = platform::FindWindow("OwlWindow", title_.c_str());
    ASSERT_NE(w, 0u);
    char text[128];
    EXPECT_EQ(platform::GetWindowText(w, text, sizeof text), static_cast<int>(title_.size()));
    EXPECT_EQ(text, title_);
    char shortBuf[6];
    EXPECT_EQ(platform::GetWindowText(w, shortBuf, sizeof shortBuf), 5);
    EXPECT_EQ(std::string(shortBuf), title_.substr(0, 5));

    EXPECT_TRUE(platform::activateFoundWindow(w));
    EXPECT_EQ(peer.nextLine(), "activated") << "the owner's callback did not run";

    peer.send("title Renamed Frame");
    ASSERT_EQ(peer.nextLine(), "renamed");
    EXPECT_EQ(platform::FindWindow("OwlWindow", title_.c_str()), 0u);
    EXPECT_EQ(platform::FindWindow("OwlWindow", "renamed frame"), w);
    EXPECT_EQ(platform::GetWindowText(w, text, sizeof text), 13);
    EXPECT_STREQ(text, "Renamed Frame");

    peer.send("quit");
    ASSERT_TRUE(peer.finished());
    EXPECT_EQ(peer.exitCode(), 0);
    EXPECT_EQ(platform::FindWindow("OwlWindow", "Renamed Frame"), 0u);
    EXPECT_FALSE(platform::IsWindow(w));
    EXPECT_FALSE(platform::activateFoundWindow(w));
    EXPECT_TRUE(sockets().empty()) << "a cleanly ended peer left its socket";
}

TEST_F(WindowRegistry, KilledPeerIsForgottenAndItsSocketRemoved)
{
    {
        Peer peer({"publish", "OwlWindow", QString::fromStdString(title_)});
        ASSERT_EQ(peer.nextLine(), "ready");
        ASSERT_NE(platform::FindWindow("OwlWindow", title_.c_str()), 0u);
        peer.kill();
    }
    EXPECT_EQ(sockets().size(), 1u) << "a killed peer cannot clean up after itself";
    EXPECT_EQ(platform::FindWindow("OwlWindow", title_.c_str()), 0u);
    EXPECT_TRUE(sockets().empty()) << "the dead peer's socket was not removed";
}

TEST_F(WindowRegistry, BusyOwnerIsStillFoundAndActivatedLater)
{
    Peer peer({"publish", "OwlWindow", QString::fromStdString(title_)});
    ASSERT_EQ(peer.nextLine(), "ready");
    peer.send("block 1500");
    ASSERT_EQ(peer.nextLine(), "blocking");

    platform::Clock& c = platform::clock();
    const uint64_t t0 = c.nowMs();
    const platform::HWND w = platform::FindWindow("OwlWindow", title_.c_str());
    EXPECT_NE(w, 0u) << "a program in a long wait must stay findable";
    EXPECT_TRUE(platform::activateFoundWindow(w));
    EXPECT_LT(c.nowMs() - t0, 1000u) << "asking waited for the owner's main thread";

    // The owner brings its frame up once its main thread is free again.
    EXPECT_EQ(peer.nextLine(), "unblocked");
    EXPECT_EQ(peer.nextLine(), "activated");
    peer.send("quit");
    EXPECT_TRUE(peer.finished());
}

TEST_F(WindowRegistry, ProgramWithoutEventLoopFindsAndActivatesOurWindow)
{
    int activations = 0;
    const int handle = platform::publishWindow("OwlWindow", title_, [&] { ++activations; });

    // Our own lookups see our window at once; activating it here runs the callback directly.
    const platform::HWND own = platform::FindWindow("OwlWindow", title_.c_str());
    ASSERT_NE(own, 0u);
    EXPECT_TRUE(platform::activateFoundWindow(own));
    EXPECT_EQ(activations, 1);

    // Another program asks while this one is blocked waiting for it: the answer comes from our
    // registry's own thread, the activation waits for our main loop.
    Peer finder({"find", "owlwindow", QString::fromStdString(title_)});
    ASSERT_TRUE(finder.finished());
    EXPECT_EQ(finder.nextLine(), "found " + title_);
    EXPECT_EQ(finder.nextLine(), "activate ok");
    EXPECT_EQ(activations, 1);
    for (int i = 0; i < 50 && activations < 2; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(activations, 2);

    platform::unpublishWindow(handle);
    EXPECT_EQ(platform::FindWindow("OwlWindow", title_.c_str()), 0u);
    EXPECT_FALSE(platform::activateFoundWindow(own));
    Peer late({"find", "OwlWindow", QString::fromStdString(title_)});
    ASSERT_TRUE(late.finished());
    EXPECT_EQ(late.nextLine(), "none");
    EXPECT_TRUE(sockets().empty()) << "the server outlived the last window";
}

TEST(WindowRegistryDirectory, UnsafeDirectoriesAreRefused)
{
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    const std::string root = base.path().toStdString();
    const std::string open = root + "/open";
    ::mkdir(open.c_str(), 0755);
    ::chmod(open.c_str(), 0755);
    const std::string good = root + "/good";
    ::mkdir(good.c_str(), 0700);
    const std::string link = root + "/link";
    ASSERT_EQ(::symlink(good.c_str(), link.c_str()), 0);
    const std::string file = root + "/file";
    QFile f(QString::fromStdString(file));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const std::string fresh = root + "/fresh";

    struct Case {
        const char* name;
        std::string path;
        bool accepted;
    };
    const Case cases[] = {
        {"private directory", good, true},
        {"created when missing", fresh, true},
        {"others may enter", open, false},
        {"symbolic link", link, false},
        {"plain file", file, false},
        {"parent missing", root + "/no/such", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnvSetting env("SORVIK_RUNTIME_DIR", c.path);
        EXPECT_EQ(platform::registryDirectory() == c.path, c.accepted);
        EXPECT_EQ(platform::registryDirectory().empty(), !c.accepted);
    }
    struct stat st {};
    ASSERT_EQ(::stat(fresh.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // Refused: the window is still known to this process, and no socket lands in the bad place.
    EnvSetting env("SORVIK_RUNTIME_DIR", open);
    const int handle = platform::publishWindow("OwlWindow", "Refused Dir Frame", [] {});
    EXPECT_NE(platform::FindWindow("OwlWindow", "Refused Dir Frame"), 0u);
    EXPECT_TRUE(QDir(QString::fromStdString(open)).entryList(QDir::System | QDir::Files).isEmpty());
    platform::unpublishWindow(handle);
}

}  // namespace
