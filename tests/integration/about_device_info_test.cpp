// Ctrl+Q on the running frame: the device-information record of the device in the socket shown as
// the dialog lays it out (byte order of the codes, the signature cut at a zero byte, the state in
// hex), and no dialog when the read fails.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "diag_bench.h"
#include "resources/ids.h"
#include "sim/operations.h"

namespace {

class DeviceInformation : public testsupport::TestLoopBench {
protected:
    void configure() override { ops = sim::installOperationCommands(b.sim()); }
    std::shared_ptr<sim::OperationsState> ops;
};

TEST_F(DeviceInformation, ShowsTheRecordAsLaidOut)
{
    struct Case {
        uint8_t security;
        uint32_t manufacturer;
        uint32_t device;
        std::array<char, 8> signature;
        const char* state;
        const char* manufacturerText;
        const char* deviceText;
        const char* signatureText;
    };
    const Case cases[] = {
        {0x03, 0x78563412, 0x00C0FFEE, {'S', 'I', 'M', 'D', 'E', 'V', '0', '1'}, "03", "78 56 34 12", "00 C0 FF EE",
         "SIMDEV01"},
        {0xAB, 0xFF, 0x80000000, {'A', 'B', 0, 'C', 'D', 'E', 'F', 'G'}, "AB", "00 00 00 FF", "80 00 00 00", "AB"},
    };
    for (const Case& c : cases) {
        sim::SocketDevice& dev = b.sim().state().socket;
        dev.security = c.security;
        dev.manufacturerCode = c.manufacturer;
        dev.deviceCode = c.device;
        dev.signature = c.signature;
        b.op.onDialog("DEVICE_INFO_DIALOG").press(IDOK);
        choose(CM_DEVICEINFO);
        const auto& seen = b.op.seen().back();
        ASSERT_EQ(seen.name, "DEVICE_INFO_DIALOG");
        EXPECT_EQ(seen.caption, "Device Information");
        EXPECT_EQ(seen.texts.at(IDC_DEVINFO_STATE), c.state);
        EXPECT_EQ(seen.texts.at(IDC_DEVINFO_MANUFACTURER), c.manufacturerText);
        EXPECT_EQ(seen.texts.at(IDC_DEVINFO_DEVICEID), c.deviceText);
        EXPECT_EQ(seen.texts.at(IDC_DEVINFO_SIGNATURE), c.signatureText);
        // The labels are the resource's own.
        EXPECT_EQ(seen.texts.at(IDC_DEVINFO_MANUFACTURERLABEL), "Manufacturer Code");
        EXPECT_EQ(seen.texts.at(IDOK), "OK");
    }
}

TEST_F(DeviceInformation, FailedReadShowsNoDialog)
{
    ops->infoAck = 0x15;
    testsupport::answerMessage(b, "Invalid acknowledgement from the programmer.");
    choose(CM_DEVICEINFO);
    EXPECT_EQ(b.countShown("DEVICE_INFO_DIALOG"), 0);
}

TEST_F(DeviceInformation, BusyBeepsOnly)
{
    f->busyFlag = 1;
    const int beeps = platform::beepCount();
    choose(CM_DEVICEINFO);
    f->busyFlag = 0;
    EXPECT_EQ(platform::beepCount(), beeps + 1);
    EXPECT_EQ(b.countShown("DEVICE_INFO_DIALOG"), 0);
}

}  // namespace
