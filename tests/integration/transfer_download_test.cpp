// Download of design files into the simulated programmer through the real frame: every format into
// memory (files from srec_cat among them), the frames byte for byte, every failure with its message
// and beep, and Esc in the middle of a transfer.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/messages.h"
#include "pure/hexwriter.h"
#include "sim/protocol.h"
#include "transfer_fixture.h"

using namespace transfer_test;

namespace {

// A bitstream file: a title line, then the bits of every byte, first bit (bit 0) first.
std::string bitstreamFile(const Bytes& data, const std::string& extraBits = "")
{
    std::string out = "Sorvik bitstream, title line 0101\r\n";
    std::string bits;
    for (uint8_t b : data)
        for (int i = 0; i < 8; ++i)
            bits.push_back(b >> i & 1 ? '1' : '0');
    bits += extraBits;
    for (size_t i = 0; i < bits.size(); i += 64)
        out += bits.substr(i, 64) + "\r\n";
    return out;
}

uint16_t transmissionSum(const std::string& fromStxToEtx)
{
    uint16_t s = 0;
    for (char c : fromStxToEtx)
        s = static_cast<uint16_t>(s + static_cast<uint8_t>(c));
    return s;
}

std::string hex4(unsigned v)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "%04X", v & 0xFFFF);
    return buf;
}

// A JEDEC file of a fuse map ('0'/'1' text), L lines of `perLine` fuses, with note lines, the C
// field and the transmission sum.
std::string jedecFile(const std::string& fuses, size_t perLine, bool withChecksumField = true)
{
    std::string body = "\x02\r\nN a note that is never sent*\r\nQP24*\r\nQF" + std::to_string(fuses.size()) + "*\r\nF0*\r\n";
    uint16_t fuseSum = 0;
    for (size_t i = 0; i < fuses.size(); i += 8) {
        uint8_t b = 0;
        for (size_t j = 0; j < 8 && i + j < fuses.size(); ++j)
            if (fuses[i + j] == '1')
                b = static_cast<uint8_t>(b | 1u << j);
        fuseSum = static_cast<uint16_t>(fuseSum + b);
    }
    for (size_t i = 0; i < fuses.size(); i += perLine)
        body += "L" + std::to_string(i) + " " + fuses.substr(i, perLine) + "*\r\n";
    if (withChecksumField)
        body += "C" + hex4(fuseSum) + "*\r\n";
    body += "\x03";
    return body + hex4(transmissionSum(body));
}

std::string randomFuses(size_t n, uint32_t seed)
{
    std::string f;
    for (uint8_t b : randomBytes(n, seed))
        f.push_back(b & 1 ? '1' : '0');
    return f;
}

std::string fuseText(const sim::JedecImage& image)
{
    std::string s;
    for (uint8_t f : image.fuses)
        s.push_back(static_cast<char>('0' + f));
    return s;
}

// Bytes 0..n-1 of the simulator's data RAM from an absolute address.
Bytes ramAt(const sim::Simulator& s, uint32_t at, size_t n)
{
    Bytes b;
    for (size_t i = 0; i < n; ++i)
        b.push_back(s.state().ram.dataAt(at + static_cast<uint32_t>(i)));
    return b;
}

}  // namespace

using TransferDownload = TransferTest;

TEST_F(TransferDownload, EveryFormatLandsInProgrammerMemory)
{
    if (!formats_test::haveSrecCat())
        GTEST_SKIP() << "srec_cat is not installed";
    enum Where { Data, Algorithm };
    struct Case {
        const char* what;
        const char* device;
        std::string name;
        std::function<std::string(const Bytes&)> make;  // the file from the image
        size_t size;
        uint32_t start;
        Where where;
        uint32_t at;  // where the image must be
    };
    auto bySrecCat = [this](std::vector<std::string> options) {
        return [this, options](const Bytes& image) {
            writeBytes(path("image.bin"), str(image));
            std::vector<std::string> args{path("image.bin"), "-Binary", "-o", path("srec.out")};
            args.insert(args.end(), options.begin(), options.end());
            EXPECT_TRUE(srecCat(args));
            return readBytes(path("srec.out"));
        };
    };
    auto raw = [](const Bytes& image) { return str(image); };
    auto bits = [](const Bytes& image) { return bitstreamFile(image); };
    const std::vector<Case> cases = {
        {"intel by srec_cat", "ZRS256", "d.mcs", bySrecCat({"-Intel", "-address-length=3"}), 0x8000, 0, Data, 0},
        {"intel over three banks", "ZRS1040", "d.mcs", bySrecCat({"-Intel", "-address-length=3"}), 0x20010, 0, Data, 0},
        {"intel CR LF", "ZRS128", "d.mcs", bySrecCat({"-Intel", "-address-length=3", "-CRLF", "-obs=32"}), 0x4000, 0, Data, 0},
        {"motorola S1 and S2", "ZRS1024", "d.exo", bySrecCat({"-Motorola"}), 0x12345, 0, Data, 0},
        {"motorola S3", "ZRS512", "d.exo", bySrecCat({"-Motorola", "-address-length=4", "-CRLF"}), 0x9000, 0, Data, 0},
        {"tektronix", "ZRS256", "d.tek", bySrecCat({"-Tektronix"}), 0x5000, 0, Data, 0},
        {"bitstream", "ZRS256", "d.rbt", bits, 0x1234, 0, Data, 0},
        // A second file of Append Data: single blocks go to bank 0 at the low 16 bits of the start.
        {"bitstream appended", "ZRS1024", "d.rbt", bits, 0x100, 0x18001, Data, 0x8001},
        {"intel appended", "ZRS1024", "d.mcs", bySrecCat({"-Intel", "-address-length=3"}), 0x300, 0x8001, Data, 0x8001},
        {"raw vectors", "ZRS256", "d.zpd", raw, 0x777, 0, Data, 0},
        {"algorithm", "ZRS256", "d.alg", raw, 0x1234, 0x4000, Algorithm, 0x4000},
    };
    uint32_t seed = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sim().state().ram.clear();
        selectDevice(c.device);
        Bytes image = randomBytes(c.size, seed++);
        if (c.where == Algorithm)
            image = algorithmFile(image);
        std::string p = file(c.name, c.make(image));
        startRecording();
        EXPECT_EQ(frame->binaryDownload(p.c_str(), 1, c.start), 1);
        EXPECT_TRUE(messages.empty()) << messages.front();
        EXPECT_EQ(beeps(), 0);
        if (c.where == Algorithm) {
            const Bytes& alg = sim().state().ram.algorithm;
            EXPECT_TRUE(std::equal(image.begin(), image.end(), alg.begin() + c.at));
        } else {
            EXPECT_EQ(ramAt(sim(), c.at, image.size()), image);
            EXPECT_EQ(sim().state().ram.dataAt(c.at + static_cast<uint32_t>(image.size())), 0xFF);
        }
        EXPECT_EQ(frame->gaugeOpen, 0);
        EXPECT_EQ(frame->busyFlag, 0);
    }
}

TEST_F(TransferDownload, TektronixBlockEndsAtItsFirstEndRecord)
{
    // A count-00 record (the format's own end record) before further records: the header announces
    // the bytes that are sent, so the programmer answers at once instead of waiting for more.
    const std::string tek = "/0000030301020306\n/00000000\n/0100100255555555555555555555555555555555A0\n";
    const uint64_t t0 = bench().clock().nowMs();
    EXPECT_EQ(frame->binaryDownload(file("e.tek", tek).c_str(), 1, 0), 1);
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_LT(bench().clock().nowMs() - t0, 1000u);
    ASSERT_EQ(transfer->writes.size(), 1u);
    EXPECT_EQ(transfer->writes[0].length, 3u);
    EXPECT_EQ(transfer->writes[0].status, 0);
    EXPECT_EQ(ramAt(sim(), 0, 4), (Bytes{1, 2, 3, 0xFF}));
}

TEST_F(TransferDownload, StatusWaitIs12000Ms)
{
    // The status byte within 12000 ms of the last byte handed to the line. A block of 4 bytes: its
    // data and sum take 6.3 ms to go out after that, the answer 1.2 ms more.
    struct Case {
        uint32_t lateMs;
        short result;
    } cases[] = {{11990, 1}, {12000, 0}};
    const std::string p = file("s.zpd", str(randomBytes(4, 3)));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lateMs);
        startRecording();
        // After the handshake's record, its adapter query and the block's ready byte.
        sim().setLateByte(0, c.lateMs, 1, 3);
        EXPECT_EQ(frame->binaryDownload(p.c_str(), 1, 0), c.result);
        EXPECT_EQ(messages, c.result ? std::vector<std::string>{} : std::vector<std::string>{text(4016)});
        bench().clock().advance(100);
    }
}

TEST_F(TransferDownload, ProgramFileAndFuseMap)
{
    // The program file goes as text: every CR LF as one line feed.
    std::string prg = "EPLD program file\r\n:1000000001020304050607080910111213141516B4\r\nend\r\n";
    EXPECT_EQ(frame->binaryDownload(file("p.prg", prg).c_str(), 1, 0), 1);
    std::string expect = "EPLD program file\n:1000000001020304050607080910111213141516B4\nend\n";
    EXPECT_EQ(transfer->programFile, expect);
    Bytes sent = fromPc();
    std::string tail(sent.end() - static_cast<long>(expect.size() + 1), sent.end());
    EXPECT_EQ(tail, "D" + expect);

    struct Case {
        const char* what;
        size_t fuses;
        size_t perLine;
    } cases[] = {{"one line", 40, 40}, {"fuses across lines", 1234, 100}, {"a byte split over lines", 21, 5}};
    uint32_t seed = 50;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string fuses = randomFuses(c.fuses, seed++);
        startRecording();
        EXPECT_EQ(frame->binaryDownload(file("f.jed", jedecFile(fuses, c.perLine)).c_str(), 1, 0), 1);
        EXPECT_TRUE(messages.empty());
        EXPECT_EQ(fuseText(transfer->jedec), fuses);
    }
}

TEST_F(TransferDownload, FramesByteForByte)
{
    // Algorithm: header 35 00 00 40 34 12, the ready byte, the data and their sum, the status; then
    // the wait for the restarted programmer (up to 3000 ms) and a second handshake.
    for (int readyMs : {-1, 50}) {
        SCOPED_TRACE(readyMs);
        transfer->algorithmReadyMs = readyMs;
        Bytes alg = algorithmFile(randomBytes(0x1234, 7));
        std::string p = file("a.alg", str(alg));
        startRecording();
        ASSERT_EQ(frame->binaryDownload(p.c_str(), 0, 0x4000), 1);
        Bytes sent = fromPc();
        Bytes header{0x35, 0x00, 0x00, 0x40, 0x34, 0x12};
        auto at = std::search(sent.begin(), sent.end(), header.begin(), header.end());
        ASSERT_NE(at, sent.end());
        uint16_t sum = 0;
        for (uint8_t b : alg)
            sum = static_cast<uint16_t>(sum + b);
        Bytes frameBytes = header;
        frameBytes.insert(frameBytes.end(), alg.begin(), alg.end());
        frameBytes.push_back(static_cast<uint8_t>(sum));
        frameBytes.push_back(static_cast<uint8_t>(sum >> 8));
        ASSERT_GE(static_cast<size_t>(sent.end() - at), frameBytes.size());
        EXPECT_TRUE(std::equal(frameBytes.begin(), frameBytes.end(), at));
        Bytes after(at + static_cast<long>(frameBytes.size()), sent.end());
        ASSERT_FALSE(after.empty());
        EXPECT_EQ(after.front(), '0') << "the second handshake";
        // When the second handshake starts: at once after the ready byte, or 3000 ms after the status.
        const size_t lastSum = static_cast<size_t>(at - sent.begin()) + frameBytes.size();  // 1-based
        sim::SimTime sumAt = 0, statusAt = 0, handshakeAt = 0;
        size_t pcBytes = 0;
        for (const auto& e : sim().transcript().entries()) {
            if (e.kind == sim::TranscriptEntry::FromPc) {
                if (++pcBytes == lastSum)
                    sumAt = e.end;
                else if (pcBytes == lastSum + 1)
                    handshakeAt = e.start;
            } else if (e.kind == sim::TranscriptEntry::ToPc && sumAt != 0 && statusAt == 0) {
                statusAt = e.end;
            }
        }
        ASSERT_GT(handshakeAt, statusAt);
        double waited = sim::toMs(handshakeAt - statusAt);
        if (readyMs < 0)
            EXPECT_GE(waited, 3000.0);
        else
            EXPECT_LT(waited, 1000.0);
        EXPECT_TRUE(std::equal(alg.begin(), alg.end(), sim().state().ram.algorithm.begin() + 0x4000));
    }

    // Intel: the memory select and address field by absolute address; a type 01 record in the
    // middle ends nothing; a count 00 record is not sent.
    {
        std::string mcs =
            ":10FFF000000102030405060708090A0B0C0D0E0F89\n"
            ":00000001FF\n"
            ":020000021000EC\n"
            ":0300000011223397\n"
            ":00001000F0\n"
            ":020000022000DC\n"
            ":02000000445565\n";
        startRecording();
        transfer->writes.clear();
        ASSERT_EQ(frame->binaryDownload(file("m.mcs", mcs).c_str(), 1, 0), 1);
        ASSERT_EQ(transfer->writes.size(), 3u);
        struct W {
            uint8_t select;
            uint16_t address;
            uint32_t length;
        } expect[] = {{formats::MEM_BANK0, 0xFFF0, 16}, {formats::MEM_BANK1, 0x0000, 3}, {formats::MEM_BANK2, 0x0000, 2}};
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(transfer->writes[i].memorySelect, expect[i].select) << i;
            EXPECT_EQ(transfer->writes[i].address, expect[i].address) << i;
            EXPECT_EQ(transfer->writes[i].length, expect[i].length) << i;
        }
        EXPECT_EQ(ramAt(sim(), 0x10000, 3), (Bytes{0x11, 0x22, 0x33}));
        EXPECT_EQ(ramAt(sim(), 0x20000, 2), (Bytes{0x44, 0x55}));
    }

    // Motorola: a record without data is sent as a block of length 0 with sum 0000.
    {
        std::string exo = "S00600004844521B\nS1030010EC\nS20601234501028D\nS5030002FA\nS9030000FC\n";
        startRecording();
        transfer->writes.clear();
        ASSERT_EQ(frame->binaryDownload(file("e.exo", exo).c_str(), 1, 0), 1);
        ASSERT_EQ(transfer->writes.size(), 2u);
        EXPECT_EQ(transfer->writes[0].length, 0u);
        EXPECT_EQ(transfer->writes[0].address, 0x0010);
        EXPECT_EQ(transfer->writes[1].memorySelect, formats::MEM_BANK1);
        EXPECT_EQ(transfer->writes[1].address, 0x2345);
        Bytes sent = fromPc();
        Bytes empty{0x35, formats::MEM_BANK0, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00};
        EXPECT_NE(std::search(sent.begin(), sent.end(), empty.begin(), empty.end()), sent.end());
    }

    // Bitstream: 17 bits send two bytes, the last bit dropped, with length field 2; a '1' and
    // seven '0' give 0x01.
    {
        startRecording();
        ASSERT_EQ(frame->binaryDownload(file("b.rbt", "title 0101\n10000000 01000000\n1\n").c_str(), 1, 0), 1);
        Bytes sent = fromPc();
        Bytes frameBytes{0x35, formats::MEM_BANK0, 0, 0, 2, 0, 0x01, 0x02, 0x03, 0x00};
        EXPECT_NE(std::search(sent.begin(), sent.end(), frameBytes.begin(), frameBytes.end()), sent.end());
    }

    // Tektronix: data bytes of every record back to back, blank lines and the end record send
    // nothing; the length field is the end of the last record.
    {
        std::string tek = "/00000202AABB2A\n\n/00020204112206\n/0000000000\n";
        startRecording();
        ASSERT_EQ(frame->binaryDownload(file("t.tek", tek).c_str(), 1, 0), 1);
        Bytes sent = fromPc();
        Bytes frameBytes{0x35, formats::MEM_BANK0, 0, 0, 4, 0, 0xAA, 0xBB, 0x11, 0x22, 0x98, 0x01};
        EXPECT_NE(std::search(sent.begin(), sent.end(), frameBytes.begin(), frameBytes.end()), sent.end());
    }

    // JEDEC: "\" STX, notes dropped, "L" once, the fuses packed across L lines, then the partly
    // filled byte, "*" and the C line; the ETX line as text.
    {
        std::string body = "\x02\r\nN note*\r\nQF10*\r\nL0 1100*\r\nL4 1010 11*\r\nC0056*\r\n\x03";
        std::string jed = body + hex4(transmissionSum(body));
        startRecording();
        ASSERT_EQ(frame->binaryDownload(file("j.jed", jed).c_str(), 1, 0), 1);
        Bytes sent = fromPc();
        std::string expect = std::string("\\\x02\nQF10*\nL\x53\x03*C0056*\n\x03") + hex4(transmissionSum(body));
        auto at = std::search(sent.begin(), sent.end(), expect.begin(), expect.end());
        ASSERT_NE(at, sent.end());
        EXPECT_EQ(at + static_cast<long>(expect.size()), sent.end()) << "nothing after the stream";
        EXPECT_EQ(fuseText(transfer->jedec), "1100101011");
    }
}

struct TracedDownload : TransferTest {
    short traceOn() const override { return 1; }
};

TEST_F(TracedDownload, IntelRecordWithoutDataIsOnlyTraced)
{
    ASSERT_EQ(frame->binaryDownload(file("m.mcs", ":020000021000EC\n:00002000E0\n:0100000055AA\n").c_str(), 1, 0x10), 1);
    EXPECT_NE(bench().trace().find("no download lineCount=0, baseAddress = 00010030"), std::string::npos);
    EXPECT_EQ(transfer->writes.size(), 1u);
}

TEST_F(TransferDownload, FailuresShowTheirMessage)
{
    struct Case {
        const char* what;
        const char* device;
        std::string name;
        std::string content;  // "" with noFile: the file does not exist
        std::function<void(TransferTest&)> arrange;
        std::vector<std::string> shown;
        bool beep;
        bool handshake;   // the handshake ran
        bool sentNothing; // no byte beyond the handshake
    };
    const std::string longLine = ":" + std::string(300, '0') + "\n";
    const std::string goodTek = "/00000202AABB2A\n";
    const std::string badTek = goodTek + "/00020204112206\n/00040206112200\n";  // line 3: data sum wrong
    const std::string goodJed = jedecFile("1100101011", 4);
    std::string badSumJed = goodJed;
    badSumJed.back() = badSumJed.back() == '0' ? '1' : '0';
    auto jed = [](const std::string& body) { return body + hex4(transmissionSum(body)); };
    auto none = [](TransferTest&) {};
    auto status = [](int code) {
        return [code](TransferTest& t) { t.transfer->faults.writeStatus.set(static_cast<uint32_t>(code)); };
    };
    const std::vector<Case> cases = {
        {"unknown extension", "ZRS256", "d.bit", "x", none, {text(4010)}, true, false, true},
        {"configuration file", "ZRS256", "d.gtr", "x", none, {text(4010)}, true, true, true},
        {"missing file", "ZRS256", "missing.mcs", "", none, {text(4007)}, false, true, true},
        {"empty file", "ZRS256", "e.zpd", "", none, {text(4007)}, false, true, true},
        {"only data byte at 0", "ZRS256", "z.mcs", ":0100000011EE\n", none, {text(4007)}, false, true, true},
        {"192 KB", "ZRS1040", "big.mcs", ":020000023000CC\n:0100000011EE\n", none, {text(4900)}, true, true, true},
        {"tektronix for a large device", "ZRS512", "t.tek", goodTek, none, {text(4901)}, true, true, true},
        {"tektronix data sum", "ZRS256", "t.tek", badTek, none, {text(4902, 3)}, true, true, true},
        {"intel type 04", "ZRS256", "m.mcs", ":020000040001F9\n:0100100011DE\n", none, {text(4902, 1)}, true, true, true},
        {"intel line too long", "ZRS256", "m.mcs", ":0100000011EE\n" + longLine, none, {text(4902, 2)}, true, true, true},
        {"bitstream title too long", "ZRS256", "b.rbt", std::string(400, 'T') + "\n0101\n", none, {text(4902, 1)}, true, true, true},
        {"motorola checksum", "ZRS256", "e.exo", "S1040010110A\n", none, {text(4902, 1)}, true, true, true},
        {"jedec transmission sum", "ZRCSML", "j.jed", badSumJed, none, {text(4158)}, true, true, true},
        {"jedec line too long", "ZRCSML", "j.jed", jed("\x02\nQF4*\nN" + std::string(1100, 'x') + "*\nL0 1010*\n\x03"), none,
         {text(4160)}, true, true, true},
        {"jedec fuse line without star", "ZRCSML", "j.jed", jed("\x02\nQF4*\nL0 1010\n*\n\x03"), none, {text(4160)}, true, true,
         true},
        {"jedec fuse line without blank", "ZRCSML", "j.jed", jed("\x02\nQF4*\nL1010*\n\x03"), none, {text(4160)}, true, true, true},
        {"status 1", "ZRS256", "r.zpd", "abc", status(1), {text(4101)}, true, true, false},
        {"no status", "ZRS256", "r.zpd", "abc",
         [](TransferTest& t) { t.transfer->faults.noStatus.set(0); }, {text(4016)}, true, true, false},
        {"program file status 1", "ZRBSML", "p.prg", "text\n", status(1), {text(4101)}, true, true, false},
        {"jedec status", "ZRCSML", "j.jed", goodJed,
         [](TransferTest& t) { t.transfer->faults.jedecStatus.set(9); }, {text(4155)}, true, true, false},
        {"jedec no reply", "ZRCSML", "j.jed", goodJed,
         [](TransferTest& t) { t.transfer->faults.noStatus.set(0); }, {text(4016)}, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        selectDevice(c.device);
        std::remove(path(c.name).c_str());
        std::string p = c.content.empty() && c.name == "missing.mcs" ? path(c.name) : file(c.name, c.content);
        c.arrange(*this);
        startRecording();
        EXPECT_EQ(frame->binaryDownload(p.c_str(), 1, 0), 0);
        EXPECT_EQ(messages, c.shown);
        EXPECT_EQ(beeps() > 0, c.beep);
        Bytes sent = fromPc();
        EXPECT_EQ(!sent.empty(), c.handshake);
        if (c.sentNothing) {
            EXPECT_TRUE(beyondHandshake().empty());
        }
        EXPECT_EQ(frame->abortFlag, 0);
        EXPECT_EQ(frame->gaugeOpen, 0);
        transfer->faults = sim::TransferFaults{};
    }
}

TEST_F(TransferDownload, AFileThatDoesNotOpenIsNamedOnStderr)
{
    // The message box names no path; the terminal or the service log learns which file and why.
    selectDevice("ZRS256");
    const std::string missing = path("missing.mcs");
    std::remove(missing.c_str());
    testing::internal::CaptureStderr();
    EXPECT_EQ(frame->binaryDownload(missing.c_str(), 1, 0), 0);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("cannot read " + missing + ": No such file or directory\n"), std::string::npos) << err;
}

TEST_F(TransferDownload, ResultCodeGoesThroughTheResultMapping)
{
    // Codes other than 1 show their own texts, as the result mapping chooses them.
    bool known = false;
    const int id = resultMessageId(39, OP_DOWNLOAD, false, false, &known);
    transfer->faults.writeStatus.set(39);
    EXPECT_EQ(frame->binaryDownload(file("r.zpd", "abc").c_str(), 1, 0), 0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find(TFrame::getMsg(id)), std::string::npos) << messages[0];
}

TEST_F(TransferDownload, BadRecordAfterGoodOnesLeavesThemInMemory)
{
    std::string mcs = ":0100000011EE\n:0100010022DC\n:0100020033CA\n:0100030044B8\n:0100040055A5\n:0100050066A4\n";
    EXPECT_EQ(frame->binaryDownload(file("m.mcs", mcs).c_str(), 1, 0), 0);
    EXPECT_EQ(messages, std::vector<std::string>{text(4902, 5)});
    EXPECT_EQ(ramAt(sim(), 0, 6), (Bytes{0x11, 0x22, 0x33, 0x44, 0xFF, 0xFF}));
}

TEST_F(TransferDownload, EscStopsTheTransferWithoutAbortByteOrMessage)
{
    struct Case {
        const char* what;
        const char* device;
        std::string name;
        std::string content;
    };
    Bytes image = imageWithoutEsc(0x6000, 3);
    std::string fuses;
    for (int i = 0; i < 20000; ++i)
        fuses.push_back(i % 3 == 0 ? '1' : '0');  // packed bytes 0x49, 0x92, 0x24: never ESC
    std::string prg(0x3000, 'p');
    const std::vector<Case> cases = {
        {"single block", "ZRS256", "r.zpd", str(image)},
        {"bitstream", "ZRS256", "r.rbt", bitstreamFile(image)},
        {"records", "ZRS256", "r.mcs", [&] {
             std::string out;
             formats::writeHexFile(formats::FMT_MCS, image, out);
             return out;
         }()},
        {"program file", "ZRBSML", "p.prg", prg},
        {"jedec", "ZRCSML", "f.jed", jedecFile(fuses, 80)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        selectDevice(c.device);
        std::string p = file(c.name, c.content);
        startRecording();
        escapeAfterBytes(1000);
        EXPECT_EQ(frame->binaryDownload(p.c_str(), 1, 0), 0);
        releaseEscape();
        EXPECT_TRUE(messages.empty());
        Bytes sent = fromPc();
        EXPECT_LT(sent.size(), 3000u) << "the transfer stopped";
        EXPECT_EQ(std::count(sent.begin(), sent.end(), uint8_t{0x1B}), 0) << "no abort byte";
        EXPECT_EQ(frame->abortFlag, 0);
        EXPECT_EQ(frame->gaugeOpen, 0);
        EXPECT_EQ(frame->gfCp->RXCount(), 0);
        // The programmer has given the broken transfer up: the next download goes through.
        startRecording();
        EXPECT_EQ(frame->binaryDownload(file("small.zpd", "xyz").c_str(), 1, 0), 1);
        EXPECT_TRUE(messages.empty()) << messages.front();
    }
}
