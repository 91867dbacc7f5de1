// The main road of a production run in the real program: sorvikw under Xvfb against sorvik-sim on
// a pty, started with a serial PROM on its command line, opens a design file, programs a quantity of three with the insert
// prompts answered by the programmer's start request, and saves programmer RAM to a file in every
// hex format of the family; the simulator's device holds the design's data and srec_cat reads each
// saved file back into the same data. While it waits at an insert prompt and for the programming
// of a device, the program uses next to no processor time.
#include <csignal>
#include <functional>
#include <cstdio>
#include <string>

#include <unistd.h>

#include "pure/formats_testutil.h"
#include "pure/hexwriter.h"
#include "support/e2e_fixture.h"

namespace {

using testsupport::cpuTicks;
using testsupport::slurp;
using testsupport::waitFor;

constexpr size_t DEVICE_SIZE = 32768;  // ZRS256
constexpr int PROGRAM_MS = 3000;       // the simulator's time for programming one device

std::string designData()
{
    std::string d(DEVICE_SIZE, '\0');
    for (size_t i = 0; i < d.size(); ++i)
        d[i] = static_cast<char>((i * 13 + i / 256) & 0xFF);
    return d;
}

std::string mcsOf(const std::string& data)
{
    std::string out;
    // Long records keep the download short.
    for (size_t a = 0; a < data.size(); a += 128)
        out += formats::intelRecord(0, static_cast<uint16_t>(a), reinterpret_cast<const uint8_t*>(data.data() + a), 128) +
               "\r\n";
    return out + ":00000001FF\r\n";
}

// Percent of one core a process uses over the next ms milliseconds.
double cpuPercent(qint64 pid, int ms)
{
    const long before = cpuTicks(pid);
    platform::clock().sleepMs(static_cast<uint32_t>(ms));
    const long after = cpuTicks(pid);
    return 100.0 * static_cast<double>(after - before) / (ms / 1000.0 * static_cast<double>(sysconf(_SC_CLK_TCK)));
}

class ProgramE2E : public testsupport::E2EFixture {
protected:
    void SetUp() override
    {
        E2EFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        startSimulator({"--transcript", tmp.filePath("transcript.txt"), "--series", "blank,blank,blank", "--part-size",
                        QString::number(DEVICE_SIZE), "--program-ms", QString::number(PROGRAM_MS), "--device-out",
                        tmp.filePath("device.bin")});
    }

    // sorvikw started with a device on its command line: its frame's window once the programmer
    // search has ended. Keys sent from here wait while the device is set up.
    void startWith(const QString& device)
    {
        startProgram(app, {"-T", "-D" + device});
        ASSERT_TRUE(waitFor([&] { return !windowsTitledLikeUs().empty() || !app.running(); }, 30000));
        ASSERT_FALSE(windowsTitledLikeUs().empty()) << app.output();
        window = windowsTitledLikeUs().front();
        ASSERT_TRUE(waitFor([&] { return trace().find("  End - initProgrammer ()") != std::string::npos; }, 30000));
    }

    // The dialog or message box of the program's caption that is up besides the frame, "" for none.
    std::string box()
    {
        for (const std::string& id : windowsTitledLikeUs())
            if (id != window)
                return id;
        return {};
    }
    // Waits for a box other than the last one answered.
    bool boxShown(int ms = 30000)
    {
        return waitFor([&] { return !box().empty() && box() != answered; }, ms);
    }
    // Waits until the answered box has gone (another may have come up at once).
    bool boxGone(int ms = 30000) { return waitFor([&] { return box() != answered; }, ms); }
    bool windowGone(const QString& caption)
    {
        return waitFor([&] { return windowsTitled(caption).empty(); }, 30000);
    }
    // Enter in the dialog or box that is up besides the frame (without a window manager it gets
    // the focus only when told).
    void answerBox()
    {
        answered = box();
        xdotool({"windowfocus", "--sync", QString::fromStdString(answered)});
        keys({"Return"});
    }
    // The program drops keys while it sets a device up or downloads: the keys again every few
    // seconds until what they open is up.
    bool retryUntil(const std::function<void()>& act, const std::function<bool()>& done, int ms = 90000)
    {
        const uint64_t deadline = testsupport::nowMs() + static_cast<uint64_t>(ms);
        while (testsupport::nowMs() < deadline) {
            act();
            if (waitFor(done, 3000))
                return true;
        }
        return false;
    }
    void focusFrame() { xdotool({"windowfocus", "--sync", QString::fromStdString(window)}); }

    // A file dialog of this caption: the path typed, then Enter.
    void answerFileDialog(const QString& caption, const QString& path)
    {
        ASSERT_TRUE(waitForWindow(caption)) << caption.toStdString();
        xdotool({"windowfocus", "--sync", QString::fromStdString(windowsTitled(caption).front())});
        type(path);
        keys({"Return"});
        ASSERT_TRUE(windowGone(caption)) << caption.toStdString();
    }

    // What srec_cat reads from a saved file, from address 0 over the device's size.
    std::string srecRead(QString file, const QString& format)
    {
        if (format == "-Tektronix") {
            // srec_cat takes only the short end record "/00000000".
            std::string text = slurp(file);
            if (text.size() >= 11)
                text.replace(text.size() - 11, 11, "/00000000");
            file = tmp.filePath("srec.tek");
            formats_test::writeBytes(file.toStdString(), text);
        }
        const std::string out = tmp.filePath("back.bin").toStdString();
        const std::string limit = std::to_string(DEVICE_SIZE);
        EXPECT_EQ(formats_test::runProgram({formats_test::SREC_CAT, file.toStdString(), format.toStdString(), "-fill",
                                            "0xFF", "0", limit, "-crop", "0", limit, "-o", out, "-Binary"}),
                  0);
        return slurp(QString::fromStdString(out));
    }

    std::string window;
    std::string answered;  // the box answered last
};

TEST_F(ProgramE2E, QuantityOfThreeAnsweredByTheProgrammerThenRamSavedInEveryFormat)
{
    if (!formats_test::haveSrecCat())
        GTEST_SKIP() << "srec_cat is not installed";
    const std::string data = designData();
    const QString design = tmp.filePath("design.mcs");
    formats_test::writeBytes(design.toStdString(), mcsOf(data));

    startWith("ZRS256");
    ASSERT_TRUE(retryUntil(
        [&] {
            focusFrame();
            keys({"ctrl+f"});
        },
        [&] { return !windowsTitled("Open File").empty(); }));
    answerFileDialog("Open File", design);

    // Quantity 3, then Program; the polarity question takes its default.
    ASSERT_TRUE(retryUntil(
        [&] {
            focusFrame();
            keys({"End", "BackSpace", "BackSpace", "BackSpace", "BackSpace", "BackSpace"}, 50);
            type("3");
            keys({"alt+o", "p"});
        },
        [&] { return !box().empty(); }))
        << "no polarity question";
    answerBox();
    ASSERT_TRUE(boxGone());

    // Each insert prompt: the next blank device goes in and the programmer asks to start.
    const qint64 pid = app.process.processId();
    double atPrompt = 0, whileProgramming = 0;
    for (int device = 1; device <= 3; ++device) {
        ASSERT_TRUE(boxShown()) << "no prompt for device " << device;
        if (device == 1)
            atPrompt = cpuPercent(pid, 1500);
        answered = box();
        ::kill(static_cast<pid_t>(sim.process.processId()), SIGUSR1);
        ASSERT_TRUE(boxGone()) << "the start request did not answer prompt " << device;
        if (device == 1) {
            platform::clock().sleepMs(500);
            whileProgramming = cpuPercent(pid, 1500);
        }
    }
    std::printf("sorvikw processor use: %.2f %% at the insert prompt, %.2f %% while the device is programmed\n",
                atPrompt, whileProgramming);
    EXPECT_LT(atPrompt, 1.0);
    EXPECT_LT(whileProgramming, 1.0);

    // "Quantity Has Been Reached" comes only after three good devices.
    ASSERT_TRUE(boxShown());
    answerBox();
    ASSERT_TRUE(boxGone());

    // File > Save RAM to File in each hex format of the family.
    const struct {
        const char* name;
        const char* srecFormat;
        const char* endRecord;
    } saves[] = {{"saved.mcs", "-Intel", ":00000001FF"}, {"saved.exo", "-Motorola", "S9"}, {"saved.tek", "-Tektronix", "/00000"}};
    for (const auto& s : saves) {
        SCOPED_TRACE(s.name);
        const QString path = tmp.filePath(s.name);
        focusFrame();
        keys({"alt+f", "f"});
        answerFileDialog("Save RAM to File", path);
        ASSERT_TRUE(waitFor([&] { return slurp(path).find(s.endRecord) != std::string::npos; }, 60000));
        platform::clock().sleepMs(300);
        EXPECT_EQ(srecRead(path, s.srecFormat), data);
    }

    focusFrame();
    keys({"alt+f", "x"});
    ASSERT_TRUE(app.finished(20000));
    stopSimulator();

    // The last of the three devices holds the design.
    EXPECT_EQ(slurp(tmp.filePath("device.bin")), data);
}

}  // namespace
