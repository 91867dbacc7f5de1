// sorvik-sim as a process on its pty, driven from here as a PC program would drive a serial port.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "platform/clock.h"

extern char** environ;

namespace {

const std::string SIM_BINARY = std::string(SORVIK_BINARY_DIR) + "/bin/sorvik-sim";

platform::RealClock realClock;

// Blocks in slices of at most 20 ms until fd is readable or the time is up.
short waitFd(int fd, uint32_t ms)
{
    uint64_t deadline = realClock.nowMs() + ms;
    for (;;) {
        uint64_t now = realClock.nowMs();
        if (now >= deadline)
            return 0;
        pollfd p{fd, POLLIN, 0};
        int r = poll(&p, 1, static_cast<int>(std::min<uint64_t>(20, deadline - now)));
        if (r > 0)
            return p.revents;
        if (r < 0 && errno != EINTR)
            return POLLERR;
    }
}

std::vector<uint8_t> readBytes(int fd, size_t n, uint32_t ms)
{
    std::vector<uint8_t> out;
    uint64_t deadline = realClock.nowMs() + ms;
    while (out.size() < n) {
        uint64_t now = realClock.nowMs();
        if (now >= deadline || !(waitFd(fd, static_cast<uint32_t>(deadline - now)) & POLLIN))
            break;
        uint8_t buf[64];
        ssize_t r = read(fd, buf, std::min(sizeof buf, n - out.size()));
        if (r <= 0)
            break;
        out.insert(out.end(), buf, buf + r);
    }
    return out;
}

std::string readFileText(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

bool setLine(int fd, speed_t speed)
{
    termios t{};
    if (tcgetattr(fd, &t) != 0)
        return false;
    cfmakeraw(&t);
    t.c_cflag |= CLOCAL | CREAD;
    cfsetispeed(&t, speed);
    cfsetospeed(&t, speed);
    return tcsetattr(fd, TCSANOW, &t) == 0;
}

void writeBytes(int fd, const std::vector<uint8_t>& bytes)
{
    ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

// One sorvik-sim process; killed and reaped if a test leaves it running.
class SimProcess {
public:
    ~SimProcess()
    {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0)
            close(out_);
    }

    bool start(const std::vector<std::string>& args)
    {
        int p[2];
        if (pipe(p) != 0)
            return false;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, p[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&fa, p[0]);
        std::vector<std::string> all{SIM_BINARY};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : all)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        int rc = posix_spawn(&pid_, SIM_BINARY.c_str(), &fa, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&fa);
        close(p[1]);
        out_ = p[0];
        if (rc != 0)
            pid_ = -1;
        return rc == 0;
    }

    // Everything up to the first line end (the pty path), or what came before the time ran out.
    std::string firstLine(uint32_t ms)
    {
        std::string line;
        uint64_t deadline = realClock.nowMs() + ms;
        while (line.find('\n') == std::string::npos) {
            uint64_t now = realClock.nowMs();
            if (now >= deadline || !(waitFd(out_, static_cast<uint32_t>(deadline - now)) & (POLLIN | POLLHUP)))
                break;
            char buf[256];
            ssize_t r = read(out_, buf, sizeof buf);
            if (r <= 0)
                break;
            line.append(buf, static_cast<size_t>(r));
        }
        return line.substr(0, line.find('\n'));
    }

    void signal(int sig) { kill(pid_, sig); }

    // The exit status, or -1 when it did not end within ms.
    int waitExit(uint32_t ms)
    {
        uint64_t deadline = realClock.nowMs() + ms;
        while (realClock.nowMs() < deadline) {
            int status = 0;
            pid_t r = waitpid(pid_, &status, WNOHANG);
            if (r == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            realClock.sleepMs(10);
        }
        return -1;
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
};

class SimToolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        struct stat st{};
        ASSERT_EQ(stat(SIM_BINARY.c_str(), &st), 0) << SIM_BINARY << " is not built (target sorvik-sim)";
        char tmpl[] = "/tmp/sorvik-sim-test.XXXXXX";
        ASSERT_TRUE(mkdtemp(tmpl));
        dir_ = tmpl;
    }
    void TearDown() override
    {
        for (const char* f : {"/transcript.txt", "/ram.bin", "/com1"})
            unlink((dir_ + f).c_str());
        rmdir(dir_.c_str());
    }
    std::string dir_;
};

}  // namespace

TEST_F(SimToolTest, AnswersOnItsPtyAndStopsCleanly)
{
    const std::string transcript = dir_ + "/transcript.txt", ram = dir_ + "/ram.bin", link = dir_ + "/com1";
    // A dangling link from an earlier run is replaced.
    ASSERT_EQ(symlink("/dev/pts/no-such-pty", link.c_str()), 0);
    SimProcess p;
    ASSERT_TRUE(p.start({"--transcript", transcript, "--ram", ram, "--adapter", "0x8B", "--firmware=5.12",
                         "--link", link}));
    std::string path = p.firstLine(5000);
    ASSERT_EQ(path.rfind("/dev/pts/", 0), 0u) << path;
    char target[256] = {};
    ASSERT_GT(readlink(link.c_str(), target, sizeof target - 1), 0);
    EXPECT_EQ(path, target);

    int fd = open(path.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(setLine(fd, B9600));

    writeBytes(fd, {'0'});
    EXPECT_EQ(readBytes(fd, 14, 2000), (std::vector<uint8_t>{0x01, 0, 5, 1, 2, 0, 1, 0, 0, 0, 1, 0, 0, 0x0B}));
    writeBytes(fd, {'2', 0xED, 0xFF});
    EXPECT_EQ(readBytes(fd, 2, 2000), (std::vector<uint8_t>{0x06, 0x8B}));

    // The rate command, then the PC's own rate 25 ms later, then the handshake at the new rate once
    // the programmer has settled.
    writeBytes(fd, {'1', 4});
    realClock.sleepMs(25);
    ASSERT_TRUE(setLine(fd, B19200));
    realClock.sleepMs(500);
    writeBytes(fd, {'0'});
    EXPECT_EQ(readBytes(fd, 14, 2000).size(), 14u);

    p.signal(SIGUSR1);
    EXPECT_EQ(readBytes(fd, 1, 2000), (std::vector<uint8_t>{'Z'}));

    p.signal(SIGTERM);
    EXPECT_EQ(p.waitExit(5000), 0);
    close(fd);

    std::string t = readFileText(transcript);
    EXPECT_NE(t.find("PC->SIM  30 '0'   9600"), std::string::npos) << t;
    EXPECT_NE(t.find("SIM->PC  8B '.'   9600"), std::string::npos) << t;
    EXPECT_NE(t.find("simulator rate 19200"), std::string::npos) << t;
    EXPECT_NE(t.find("PC->SIM  30 '0'  19200"), std::string::npos) << t;
    EXPECT_NE(t.find("start request"), std::string::npos) << t;
    struct stat st{};
    ASSERT_EQ(stat(ram.c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 3 * 0x10000);
    EXPECT_NE(lstat(link.c_str(), &st), 0) << "link left behind";
}

TEST_F(SimToolTest, VanishedPortClosesThePty)
{
    const std::string link = dir_ + "/com1";
    SimProcess p;
    ASSERT_TRUE(p.start({"--vanish-after", "1", "--link", link}));
    std::string path = p.firstLine(5000);
    int fd = open(path.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0) << path;
    ASSERT_TRUE(setLine(fd, B9600));
    writeBytes(fd, {'0'});
    // No reply; the line hangs up.
    short ev = waitFd(fd, 3000);
    EXPECT_TRUE(ev & (POLLHUP | POLLERR)) << ev;
    uint8_t b;
    EXPECT_LE(read(fd, &b, 1), 0);
    close(fd);
    struct stat st{};
    EXPECT_NE(lstat(link.c_str(), &st), 0) << "link left behind";
    p.signal(SIGTERM);
    EXPECT_EQ(p.waitExit(5000), 0);
}

TEST_F(SimToolTest, CommandLine)
{
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* out;
    } cases[] = {
        {{"--help"}, 0, "usage: sorvik-sim"},
        {{"--bogus"}, 2, ""},
        {{"--adapter", "300"}, 2, ""},
        {{"--firmware", "4.305"}, 2, ""},
        {{"--late-reply", "10:0"}, 2, ""},
        {{"--device", "/nonexistent/image.bin"}, 2, ""},
        {{"--fail-ram-bank", "4"}, 2, ""},
        {{"--pin-result", "256"}, 2, ""},
        {{"--cal-pvsp", "65536"}, 2, ""},
    };
    for (const auto& c : cases) {
        SimProcess p;
        ASSERT_TRUE(p.start(c.args));
        std::string line = p.firstLine(5000);
        EXPECT_EQ(p.waitExit(5000), c.status) << c.args[0];
        EXPECT_EQ(line.rfind(c.out, 0), 0u) << c.args[0] << ": " << line;
    }
}

// The diagnostic and calibration options: a failing RAM bank, the pin-driver result, the readings.
TEST_F(SimToolTest, DiagnosticAndCalibrationOptions)
{
    SimProcess p;
    ASSERT_TRUE(p.start({"--fail-ram-bank", "3", "--pin-result", "0xE0", "--cal-pvcc", "0x0102", "--cal-pvpp=0x4800",
                         "--adapter", "254"}));
    const std::string path = p.firstLine(5000);
    ASSERT_EQ(path.rfind("/dev/pts/", 0), 0u) << path;
    int fd = open(path.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(setLine(fd, B9600));
    writeBytes(fd, {'3', 1});
    EXPECT_EQ(readBytes(fd, 2, 3000), (std::vector<uint8_t>{0x06, 0x24}));
    writeBytes(fd, {'3', 2});
    EXPECT_EQ(readBytes(fd, 2, 3000), (std::vector<uint8_t>{0x06, 0xE0}));
    writeBytes(fd, {0x1B});
    realClock.sleepMs(100);
    for (const std::vector<uint8_t>& setup :
         {std::vector<uint8_t>{'7', 0x00, 0x02, 0x7F}, std::vector<uint8_t>{'7', 0x01, 0x00, 0xAA}}) {
        writeBytes(fd, setup);
        EXPECT_EQ(readBytes(fd, 1, 3000), (std::vector<uint8_t>{0x06}));
    }
    writeBytes(fd, {':', 0});
    EXPECT_EQ(readBytes(fd, 3, 3000), (std::vector<uint8_t>{0x06, 0x02, 0x01}));
    writeBytes(fd, {':', 2});
    EXPECT_EQ(readBytes(fd, 3, 3000), (std::vector<uint8_t>{0x06, 0x00, 0x48}));
    p.signal(SIGTERM);
    EXPECT_EQ(p.waitExit(5000), 0);
    close(fd);
}
