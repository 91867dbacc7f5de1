// Round trips through the simulated programmer: a file downloaded, uploaded in every hex format and
// read back by srec_cat into the same data; uploaded files downloaded again into the same memory;
// program files and fuse maps through both directions.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "transfer_fixture.h"

using namespace transfer_test;

namespace {

Bytes ramImage(const sim::Simulator& s, size_t n)
{
    Bytes b;
    for (size_t i = 0; i < n; ++i)
        b.push_back(s.state().ram.dataAt(static_cast<uint32_t>(i)));
    return b;
}

}  // namespace

class TransferRoundTrip : public TransferTest {
protected:
    void SetUp() override
    {
        if (!formats_test::haveSrecCat())
            GTEST_SKIP() << "srec_cat is not installed";
        TransferTest::SetUp();
    }

    // What srec_cat reads from a file of ours, as raw bytes from address 0, gaps filled with 0xFF.
    Bytes srecRead(std::string file, const std::string& format, size_t n)
    {
        if (format == "-Tektronix") {
            // srec_cat takes only the eight-character terminator "/AAAA00CC", not the end record
            // "/0000000000" that our files end with; it gets a copy with the short form.
            std::string text = readBytes(file);
            EXPECT_EQ(text.substr(text.size() - 11), "/0000000000");
            text.replace(text.size() - 11, 11, "/00000000");
            file = path("srec.tek");
            writeBytes(file, text);
        }
        std::string out = path("back.bin");
        std::string limit = std::to_string(n);
        EXPECT_TRUE(srecCat({file, format, "-fill", "0xFF", "0", limit, "-crop", "0", limit, "-o", out, "-Binary"}));
        std::string b = readBytes(out);
        return Bytes(b.begin(), b.end());
    }
};

TEST_F(TransferRoundTrip, DownloadedImageUploadsInEveryHexFormat)
{
    struct Case {
        const char* device;
        const char* name;
        const char* srecFormat;
    } cases[] = {
        {"ZRS1040", "up.mcs", "-Intel"},
        {"ZRS1040", "up.exo", "-Motorola"},
        {"ZRS256", "up.tek", "-Tektronix"},
        {"ZRS64", "up.mcs", "-Intel"},
    };
    uint32_t seed = 70;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.device) + " " + c.name);
        selectDevice(c.device);
        const size_t size = static_cast<size_t>(std::stol(TFrame::getDeviceSize(c.device)));
        Bytes image = randomBytes(size, seed++);
        // The design file, as srec_cat writes it, into programmer RAM.
        writeBytes(path("design.bin"), str(image));
        ASSERT_TRUE(srecCat({path("design.bin"), "-Binary", "-o", path("design.mcs"), "-Intel", "-address-length=3"}));
        sim().state().ram.clear();
        ASSERT_EQ(frame->binaryDownload(path("design.mcs").c_str(), 1, 0), 1);
        ASSERT_EQ(ramImage(sim(), size), image);

        // Saved in the format asked for, and read back by srec_cat.
        ASSERT_EQ(frame->binaryUpload(path(c.name).c_str()), 1);
        EXPECT_TRUE(messages.empty());
        EXPECT_EQ(srecRead(path(c.name), c.srecFormat, size), image);

        // And our own file downloads into the same memory again.
        sim().state().ram.clear();
        ASSERT_EQ(frame->binaryDownload(path(c.name).c_str(), 1, 0), 1);
        EXPECT_EQ(ramImage(sim(), size), image);
    }
}

TEST_F(TransferRoundTrip, ProgramFileOfBothBanks)
{
    selectDevice("ZRBLRG");
    const size_t size = 49152;
    Bytes bank0 = randomBytes(size, 80), bank1 = randomBytes(size, 81);
    sim().state().ram.writeData(0, bank0.data(), size);
    sim().state().ram.writeData(0x10000, bank1.data(), size);
    sim().state().ram.bank0[0xFFFE] = 0x12;
    sim().state().ram.bank0[0xFFFF] = 0x34;
    ASSERT_EQ(frame->binaryUpload(path("a.prg").c_str()), 1);

    // srec_cat reads it as Intel records: bank 0, the trailer at 0xFFFE, bank 1 from 0x10000.
    Bytes back = srecRead(path("a.prg"), "-Intel", 0x10000 + size);
    EXPECT_TRUE(std::equal(bank0.begin(), bank0.end(), back.begin()));
    EXPECT_EQ(back[0xFFFE], 0x12);
    EXPECT_EQ(back[0xFFFF], 0x34);
    EXPECT_TRUE(std::equal(bank1.begin(), bank1.end(), back.begin() + 0x10000));

    // Downloaded as a program file into an empty programmer, it uploads into the same file.
    sim().state().ram.clear();
    ASSERT_EQ(frame->binaryDownload(path("a.prg").c_str(), 1, 0), 1);
    ASSERT_EQ(frame->binaryUpload(path("b.prg").c_str()), 1);
    EXPECT_EQ(readBytes(path("b.prg")), readBytes(path("a.prg")));
}

TEST_F(TransferRoundTrip, FuseMapBothWays)
{
    selectDevice("ZRCLRG");
    // A fuse map with blanks between fuse groups, over several lines.
    std::string fuses;
    for (uint8_t b : randomBytes(2345, 90))
        fuses.push_back(b & 1 ? '1' : '0');
    std::string body = "\x02\r\nQF" + std::to_string(fuses.size()) + "*\r\n";
    uint16_t fuseSum = 0;
    for (size_t i = 0; i < fuses.size(); i += 8) {
        uint8_t v = 0;
        for (size_t j = 0; j < 8 && i + j < fuses.size(); ++j)
            v = static_cast<uint8_t>(v | (fuses[i + j] == '1' ? 1u << j : 0u));
        fuseSum = static_cast<uint16_t>(fuseSum + v);
    }
    for (size_t i = 0; i < fuses.size(); i += 120) {
        std::string chunk = fuses.substr(i, 120);
        body += "L" + std::to_string(i) + " " + chunk.substr(0, 60) + " " + (chunk.size() > 60 ? chunk.substr(60) : "") + "*\r\n";
    }
    char c[16];
    std::snprintf(c, sizeof c, "C%04X*\r\n", fuseSum);
    body += c;
    body += "\x03";
    uint16_t sum = 0;
    for (char ch : body)
        sum = static_cast<uint16_t>(sum + static_cast<uint8_t>(ch));
    std::snprintf(c, sizeof c, "%04X", sum);
    ASSERT_EQ(frame->binaryDownload(file("in.jed", body + c).c_str(), 1, 0), 1);
    const std::vector<uint8_t> held = transfer->jedec.fuses;
    ASSERT_EQ(held.size(), fuses.size());

    ASSERT_EQ(frame->binaryUpload(path("out.jed").c_str()), 1);
    EXPECT_EQ(frame->checkFileChecksum(path("out.jed").c_str()), 1);
    transfer->jedec = sim::JedecImage{};
    ASSERT_EQ(frame->binaryDownload(path("out.jed").c_str(), 1, 0), 1);
    EXPECT_EQ(transfer->jedec.fuses, held);
    EXPECT_TRUE(messages.empty());
}
