// Test entry: Qt runs headless unless the caller chose a platform, one QApplication serves the run,
// and the process works in a sandbox of its own: fresh configuration, data, cache, run-time and
// temporary directories (so no test touches the user's ~/.config or another test process's
// sockets), removed at the end together with every serial lock file the process left behind.
//
// The serial lock files are QSerialPort's: LCK..<port path, '/' as '_'> in the system's lock
// directory, which cannot be moved. A test's ports are links inside its temporary directory (so
// inside the sandbox, since TMPDIR points there) or ptys it opened itself; at the end every lock
// file named after a path in the sandbox, or recording this process as its owner, is removed.
#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <system_error>

#include <cerrno>
#include <csignal>

#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class Sandbox {
public:
    Sandbox()
    {
        const char* base = std::getenv("TMPDIR");
        const std::string parent = base && base[0] == '/' ? base : "/tmp";
        sweepAbandoned(parent);
        // A short name: tests build command lines of fixed length from paths under it.
        std::string pattern = parent + "/sv-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr)
            return;
        root_ = pattern;
        for (const char* name : {"config", "data", "cache", "runtime"})
            ::mkdir((root_ + "/" + name).c_str(), 0700);
        std::ofstream(root_ + "/owner") << ::getpid() << "\n";
        ::setenv("XDG_CONFIG_HOME", (root_ + "/config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (root_ + "/data").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (root_ + "/cache").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", (root_ + "/runtime").c_str(), 1);
        ::setenv("SORVIK_RUNTIME_DIR", (root_ + "/runtime/sorvik").c_str(), 1);
        ::setenv("TMPDIR", root_.c_str(), 1);
    }
    ~Sandbox()
    {
        if (root_.empty())
            return;
        removeLockFiles(root_, std::to_string(::getpid()));
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;

private:
    // A test process that was killed (a time-out, a sanitizer's abort) left its sandbox: the next
    // one removes every sandbox whose recorded owner is gone, with that owner's lock files.
    static void sweepAbandoned(const std::string& parent)
    {
        std::error_code ec;
        for (const fs::directory_entry& e : fs::directory_iterator(parent, ec)) {
            const std::string name = e.path().filename().string();
            if (name.rfind("sv-", 0) != 0 || name.size() != 9)
                continue;
            std::ifstream in(e.path() / "owner");
            long owner = 0;
            if (!(in >> owner) || owner <= 0 || ::kill(static_cast<pid_t>(owner), 0) == 0 || errno != ESRCH)
                continue;
            removeLockFiles(e.path().string(), std::to_string(owner));
            std::error_code rc;
            fs::remove_all(e.path(), rc);
        }
    }

    // Lock files named after a path in the sandbox at root, or recording pid as their owner.
    static void removeLockFiles(const std::string& root, const std::string& pid)
    {
        std::string ours = "LCK.." + root;
        for (char& c : ours)
            if (c == '/')
                c = '_';
        for (const char* dir : {"/var/lock", "/run/lock", "/tmp", "/var/tmp"}) {
            std::error_code ec;
            for (const fs::directory_entry& e : fs::directory_iterator(dir, ec)) {
                const std::string name = e.path().filename().string();
                if (name.rfind("LCK..", 0) != 0)
                    continue;
                std::ifstream in(e.path());
                std::string owner;
                std::getline(in, owner);
                if (name.rfind(ours, 0) == 0 || owner == pid)
                    fs::remove(e.path(), ec);
            }
        }
    }

    std::string root_;
};

}  // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Before the QApplication, which reads the XDG directories.
    Sandbox sandbox;
    testing::InitGoogleTest(&argc, argv);
    int result = 0;
    {
        QApplication app(argc, argv);
        result = RUN_ALL_TESTS();
    }
    return result;
}
