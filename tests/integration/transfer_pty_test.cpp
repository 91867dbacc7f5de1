// The download over a real line in real time: the frame's link on sorvik-sim's pty. A single block
// whose line time is longer than the 12000 ms status wait must still be answered: the wait starts
// when the PC's output queue hands over its last byte, and that queue fills and drains at the line
// rate (the simulator takes the pty's bytes only as fast as the line carries them).
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/frame.h"
#include "app/globals.h"
#include "app/profile.h"
#include "platform/application.h"
#include "platform/clock.h"
#include "platform/observer.h"
#include "platform/resource.h"
#include "platform/serialdevice.h"
#include "pure/hexwriter.h"
#include "pure/textutil.h"
#include "resources/modules.h"
#include "support/process_helpers.h"

extern char** environ;

namespace {

using testsupport::EnvSetting;

// sorvik-sim as a child; its first line is the pty's path. SIGTERM ends it and writes its files.
class Simulator {
public:
    explicit Simulator(std::vector<std::string> args)
    {
        const std::string tool = std::string(SORVIK_BINARY_DIR) + "/bin/sorvik-sim";
        args.insert(args.begin(), tool);
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        int out[2];
        if (pipe(out) != 0)
            return;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, out[1], 1);
        posix_spawn_file_actions_addclose(&fa, out[0]);
        if (posix_spawn(&pid_, tool.c_str(), &fa, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&fa);
        close(out[1]);
        FILE* f = fdopen(out[0], "r");
        char line[512] = {};
        if (f && pid_ > 0 && std::fgets(line, sizeof line, f)) {
            path = line;
            while (!path.empty() && (path.back() == '\n' || path.back() == '\r'))
                path.pop_back();
        }
        if (f)
            std::fclose(f);
    }
    ~Simulator() { stop(); }
    void stop()
    {
        if (pid_ <= 0)
            return;
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
    }
    std::string path;

private:
    pid_t pid_ = -1;
};

// Answers and counts every message box, so that a failed download ends.
class CountingOperator : public platform::UiObserver {
public:
    void dialogShown(TDialog& dialog) override
    {
        ++shown;
        ::PostMessage(reinterpret_cast<TWindow*>(&dialog), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED));
    }
    int shown = 0;
};

}  // namespace

TEST(TransferOverPty, SingleBlockLongerThanTheStatusWait)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string d = dir.path().toStdString();
    const std::string ram = d + "/ram.bin";
    Simulator sim({"--ram", ram});
    ASSERT_FALSE(sim.path.empty()) << "sorvik-sim did not start";

    platform::setClock(nullptr);
    platform::setSerialDeviceFactory({});
    EnvSetting com1("SORVIK_COM1", sim.path), com2("SORVIK_COM2", "none"), com3("SORVIK_COM3", "none"),
        com4("SORVIK_COM4", "none");
    std::ifstream db(SORVIK_SOURCE_DIR "/data/SORVIK.DB", std::ios::binary);
    std::ofstream(d + "/SORVIK.DB", std::ios::binary) << db.rdbuf();
    char oldDir[4096];
    ASSERT_TRUE(getcwd(oldDir, sizeof oldDir));
    ASSERT_EQ(chdir(d.c_str()), 0);
    copyText(startDir, d.c_str());
    platform::res::setModule(&sorvikwResources());
    platform::resetEarlyEnd();
    auto frame = std::make_unique<TFrame>(nullptr, nullptr, nullptr, false);
    ASSERT_LT(platform::earlyEndStatus(), 0);

    // 14000 bytes at 9600 baud: 14.6 s on the line, one block.
    std::vector<uint8_t> image(14000);
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<uint8_t>(i * 13 + 5);
    std::string tek;
    for (size_t a = 0; a < image.size(); a += 32)
        tek += formats::tektronixRecord(static_cast<uint16_t>(a), image.data() + a, std::min<size_t>(32, image.size() - a));
    tek += formats::TEKTRONIX_END;
    const std::string path = d + "/long.tek";
    std::ofstream(path, std::ios::binary) << tek;
    copyText(profile.device, "ZRS256");

    CountingOperator op;
    platform::setUiObserver(&op);
    ASSERT_EQ(frame->initSerialComm(0, 9600), 1);
    const uint64_t t0 = platform::clock().nowMs();
    EXPECT_EQ(frame->binaryDownload(path.c_str(), 0, 0), 1);
    const uint64_t took = platform::clock().nowMs() - t0;
    platform::setUiObserver(nullptr);
    EXPECT_EQ(op.shown, 0) << "a message came up (Comm Time-Out?)";
    // The whole block went over the line at its rate: no faster than the line, not much slower.
    EXPECT_GE(took, 14000u);
    EXPECT_LT(took, 20000u);
    frame->deinitComm();
    frame.reset();
    sim.stop();
    ASSERT_EQ(chdir(oldDir), 0);

    std::ifstream in(ram, std::ios::binary);
    std::vector<uint8_t> got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GE(got.size(), image.size());
    EXPECT_TRUE(std::equal(image.begin(), image.end(), got.begin()));
}
