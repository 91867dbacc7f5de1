// The simulated programmer's memory transfers, driven byte by byte on its own time base: where the
// memory blocks land, what the reads return, how the streams end, the fuse map of a JEDEC stream and
// the field upload, and the faults.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/protocol.h"
#include "sim/simulator.h"
#include "sim/transfer.h"

using namespace sim;

namespace {

using Bytes = std::vector<uint8_t>;

// The PC end of the line at 9600 baud: sends bytes as soon as the line is free, collects replies.
struct Pc {
    Pc() : transfer(installTransferCommands(sim))
    {
        sim.setPcReceiver([this](uint8_t b, int32_t, SimTime) {
            got.push_back(b);
            return b;
        });
    }
    void send(const Bytes& bytes)
    {
        for (uint8_t b : bytes)
            sim.pcSend(b, RESET_BAUD, sim.now());
    }
    void send(const std::string& text) { send(Bytes(text.begin(), text.end())); }
    // Lets time pass, the simulator answering as it goes.
    void runMs(uint64_t ms) { sim.runUntil(sim.now() + fromMs(ms)); }
    // Every reply byte so far, and forget them.
    Bytes take()
    {
        Bytes b;
        b.swap(got);
        return b;
    }

    Simulator sim;
    std::shared_ptr<TransferState> transfer;
    Bytes got;
};

Bytes header(uint8_t command, uint8_t select, uint32_t address, uint32_t length)
{
    return {command, select, uint8_t(address), uint8_t(address >> 8), uint8_t(length), uint8_t(length >> 8)};
}

Bytes withSum(Bytes data, int sumOffset = 0)
{
    uint16_t s = static_cast<uint16_t>(sumOffset);
    for (uint8_t b : data)
        s = static_cast<uint16_t>(s + b);
    data.push_back(uint8_t(s));
    data.push_back(uint8_t(s >> 8));
    return data;
}

Bytes pattern(size_t n, uint8_t seed)
{
    Bytes b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = static_cast<uint8_t>(seed + i * 7);
    return b;
}

// A whole write exchange: header, ready byte, data with sum; the replies after it.
Bytes writeBlock(Pc& pc, uint8_t select, uint32_t address, const Bytes& data, uint32_t lengthField, int sumOffset = 0,
                 uint64_t settleMs = 200)
{
    pc.send(header(CMD_WRITE_MEMORY, select, address, lengthField));
    pc.runMs(20);
    Bytes ready = pc.take();
    EXPECT_EQ(ready, Bytes{REPLY_ACK});
    pc.send(withSum(data, sumOffset));
    pc.runMs(data.size() * 2 + settleMs);
    return pc.take();
}

}  // namespace

TEST(TransferSimWrite, BlocksLandInTheMemoryTheirSelectNames)
{
    struct Case {
        const char* what;
        uint8_t select;
        uint16_t address;
        size_t n;
        uint32_t absolute;  // in the linear data RAM; UINT32_MAX for the algorithm memory
    } cases[] = {
        {"bank 0", MEM_BANK0, 0xFFF0, 16, 0xFFF0},
        {"bank 1", MEM_BANK1, 0x0000, 16, 0x10000},
        {"bank 2", MEM_BANK2, 0x0010, 5, 0x20010},
        {"algorithm", MEM_ALGORITHM, 0x4000, 40, UINT32_MAX},
        // 0x1B is ESC: in a header it is an address byte like any other.
        {"address byte 0x1B", MEM_BANK0, 0x1B1B, 3, 0x1B1B},
    };
    for (const auto& c : cases) {
        Pc pc;
        pc.transfer->algorithmReadyMs = -1;
        Bytes data = pattern(c.n, static_cast<uint8_t>(c.address));
        EXPECT_EQ(writeBlock(pc, c.select, c.address, data, static_cast<uint32_t>(c.n)), Bytes{RESULT_OK}) << c.what;
        const ProgrammerRam& ram = pc.sim.state().ram;
        for (size_t i = 0; i < c.n; ++i) {
            uint8_t held = c.absolute == UINT32_MAX ? ram.algorithm[c.address + i]
                                                    : ram.dataAt(c.absolute + static_cast<uint32_t>(i));
            ASSERT_EQ(held, data[i]) << c.what << " byte " << i;
        }
        ASSERT_EQ(pc.transfer->writes.size(), 1u);
        EXPECT_EQ(pc.transfer->writes[0].length, c.n);
    }
}

TEST(TransferSimWrite, SumsLengthsAndStatus)
{
    // A wrong sum: nothing stored, status 1 once the line is quiet.
    {
        Pc pc;
        EXPECT_EQ(writeBlock(pc, MEM_BANK0, 0, pattern(8, 1), 8, 1), Bytes{RESULT_TRANSFER_FAILED});
        EXPECT_EQ(pc.sim.state().ram.dataAt(0), ProgrammerRam::FILL);
    }
    // A block without data and with sum 0 is written (a record without data bytes).
    {
        Pc pc;
        EXPECT_EQ(writeBlock(pc, MEM_BANK1, 0x20, {}, 0), Bytes{RESULT_OK});
        ASSERT_EQ(pc.transfer->writes.size(), 1u);
        EXPECT_EQ(pc.transfer->writes[0].length, 0u);
    }
    // More than 64 KB in one block: the length field holds the low 16 bits; the data runs on into
    // the next bank.
    {
        Pc pc;
        Bytes data = pattern(0x10000 + 20, 3);
        EXPECT_EQ(writeBlock(pc, MEM_BANK0, 0, data, 20), Bytes{RESULT_OK});
        const ProgrammerRam& ram = pc.sim.state().ram;
        for (uint32_t a : {0u, 19u, 0xFFFFu, 0x10000u, 0x10013u})
            EXPECT_EQ(ram.dataAt(a), data[a]) << a;
    }
    // Exactly 64 KB beginning with two zero bytes: not mistaken for an empty block.
    {
        Pc pc;
        Bytes data = pattern(0x10000, 9);
        data[0] = data[1] = 0;
        EXPECT_EQ(writeBlock(pc, MEM_BANK0, 0, data, 0), Bytes{RESULT_OK});
        EXPECT_EQ(pc.sim.state().ram.dataAt(0xFFFF), data[0xFFFF]);
    }
    // A forced status code, twice, then written again.
    {
        Pc pc;
        pc.transfer->faults.writeStatus.set(39, 2);
        EXPECT_EQ(writeBlock(pc, MEM_BANK0, 0, pattern(4, 1), 4), Bytes{39});
        EXPECT_EQ(writeBlock(pc, MEM_BANK0, 0, pattern(4, 1), 4), Bytes{39});
        EXPECT_EQ(pc.sim.state().ram.dataAt(0), ProgrammerRam::FILL);
        EXPECT_EQ(writeBlock(pc, MEM_BANK0, 0, pattern(4, 1), 4), Bytes{RESULT_OK});
    }
}

TEST(TransferSimWrite, AlgorithmBlockIsFollowedByReadyByte)
{
    Pc pc;
    pc.transfer->algorithmReadyMs = 50;
    EXPECT_EQ(writeBlock(pc, MEM_ALGORITHM, 0x4000, pattern(10, 2), 10), (Bytes{RESULT_OK, REPLY_ACK}));
    EXPECT_EQ(writeBlock(pc, MEM_BANK0, 0, pattern(10, 2), 10), Bytes{RESULT_OK});
}

TEST(TransferSimWrite, StoppedTransferIsAbandonedAndTheNextCommandAnswers)
{
    // The PC stops in the header or in the data of a block, or in the header of a read.
    struct Case {
        const char* what;
        Bytes sent;
    } cases[] = {
        {"write header", {CMD_WRITE_MEMORY, MEM_BANK0, 0x00}},
        {"write data", [] {
             Bytes b = header(CMD_WRITE_MEMORY, MEM_BANK0, 0, 100);
             Bytes d = pattern(30, 1);
             b.insert(b.end(), d.begin(), d.end());
             return b;
         }()},
        {"read header", {CMD_READ_MEMORY, MEM_BANK0, 0x00, 0x00}},
    };
    for (const auto& c : cases) {
        Pc pc;
        pc.send(c.sent);
        pc.runMs(150);
        Bytes replies = pc.take();
        EXPECT_LE(replies.size(), 1u) << c.what << ": at most the ready byte";
        pc.send(Bytes{CMD_HANDSHAKE});
        pc.runMs(50);
        EXPECT_EQ(pc.take().size(), VERSION_RECORD_SIZE) << c.what;
        EXPECT_EQ(pc.sim.state().ram.dataAt(0), ProgrammerRam::FILL) << c.what;
    }
}

TEST(TransferSimRead, BlocksComeBackWithTheirSum)
{
    Pc pc;
    ProgrammerRam& ram = pc.sim.state().ram;
    Bytes data = pattern(16, 5);
    ram.writeData(0x11B00, data.data(), data.size());
    ram.algorithm[0x10] = 0x42;
    struct Case {
        uint8_t select;
        uint16_t address;
        uint32_t n;
        Bytes expect;
    } cases[] = {
        {MEM_BANK1, 0x1B00, 16, data},
        {MEM_BANK1, 0x1B00, 3, Bytes(data.begin(), data.begin() + 3)},
        {MEM_ALGORITHM, 0x10, 1, {0x42}},
        {MEM_BANK2, 0, 2, {0xFF, 0xFF}},
        {7, 0, 2, {0xFF, 0xFF}},  // no such memory: reads as erased
    };
    for (const auto& c : cases) {
        pc.send(header(CMD_READ_MEMORY, c.select, c.address, c.n));
        pc.runMs(50);
        Bytes expect{REPLY_ACK};
        Bytes body = withSum(c.expect);
        expect.insert(expect.end(), body.begin(), body.end());
        EXPECT_EQ(pc.take(), expect) << int(c.select) << " " << c.address;
    }
    // The sum fault spoils the next two replies only.
    pc.transfer->faults.readSum.set(0, 2);
    for (int i = 0; i < 3; ++i) {
        pc.send(header(CMD_READ_MEMORY, MEM_BANK1, 0x1B00, 16));
        pc.runMs(50);
        Bytes reply = pc.take();
        ASSERT_EQ(reply.size(), 19u);
        uint16_t sum = static_cast<uint16_t>(reply[17] | reply[18] << 8);
        uint16_t expect = 0;
        for (uint8_t b : data)
            expect = static_cast<uint16_t>(expect + b);
        EXPECT_EQ(sum == expect, i == 2) << i;
    }
}

TEST(TransferSimProgramFile, StreamEndsWhenTheLineFallsQuiet)
{
    // Intel records, as a file saved from RAM holds them: kept as text and placed in RAM.
    {
        Pc pc;
        std::string text = ":0400000001020304F2\n:02FFFE00AA5502\n:020000021000EC\n:010000007788\n:00000001FF";
        pc.send(Bytes{CMD_WRITE_PRG});
        pc.runMs(10);
        EXPECT_EQ(pc.take(), Bytes{REPLY_ACK});
        pc.send(text);
        pc.runMs(text.size() * 2);
        EXPECT_TRUE(pc.take().empty()) << "no status while the stream may go on";
        pc.runMs(150);
        EXPECT_EQ(pc.take(), Bytes{RESULT_OK});
        EXPECT_EQ(pc.transfer->programFile, text);
        const ProgrammerRam& ram = pc.sim.state().ram;
        EXPECT_EQ(ram.dataAt(3), 0x04);
        EXPECT_EQ(ram.bank0[0xFFFE], 0xAA);
        EXPECT_EQ(ram.bank0[0xFFFF], 0x55);
        EXPECT_EQ(ram.bank1[0], 0x77);
    }
    // Any other text is only kept; a forced status refuses it.
    {
        Pc pc;
        pc.send(Bytes{CMD_WRITE_PRG});
        pc.send(std::string("not records\n"));
        pc.runMs(300);
        EXPECT_EQ(pc.take(), (Bytes{REPLY_ACK, RESULT_OK}));
        EXPECT_EQ(pc.transfer->programFile, "not records\n");
        EXPECT_EQ(pc.sim.state().ram.dataAt(0), ProgrammerRam::FILL);
        pc.transfer->faults.writeStatus.set(5);
        pc.send(Bytes{CMD_WRITE_PRG});
        pc.send(std::string("other\n"));
        pc.runMs(300);
        EXPECT_EQ(pc.take(), (Bytes{REPLY_ACK, 5}));
        EXPECT_EQ(pc.transfer->programFile, "not records\n");
    }
}

TEST(TransferSimTrailer, ReturnsTheBytesAtTheEndOfBankZero)
{
    Pc pc;
    pc.sim.state().ram.bank0[0xFFFE] = 0x12;
    pc.sim.state().ram.bank0[0xFFFF] = 0x34;
    pc.send(Bytes{CMD_READ_PRG_TRAILER});
    pc.runMs(20);
    EXPECT_EQ(pc.take(), (Bytes{REPLY_ACK, 0x12, 0x34}));
}

TEST(TransferSimJedec, StreamBecomesFuseMap)
{
    struct Case {
        const char* what;
        std::string stream;  // after STX
        bool ok;
        std::string fuses;  // when ok
    } cases[] = {
        // Two L lines 1100 and 1010 arrive as one byte 0x53; then "*" and the C line.
        {"eight fuses", std::string("QF8*\nL\x53*C0053*\n\x03") + "0000", true, "11001010"},
        // Ten fuses: the partly filled byte (fuses 9 and 10) comes right before the '*'.
        {"ten fuses", std::string("QF10*\nL\xFF\x02*C0101*\n\x03") + "0000\n", true, "1111111101"},
        // No C line: the partly filled byte is never sent; those fuses read 0.
        {"no C line", std::string("QF10*\nL\xFF\x03") + "1234", true, "1111111100"},
        // Fuse bytes that look like line ends, stars or ETX are data.
        {"binary fuse bytes", std::string("QF24*\nL\n*\x03*C0037*\n"), true, "010100000101010011000000"},
        {"default fuse state", "QF4*\nF1*\nC0000*\n", false, ""},
        {"no fuse count", "L\x01*C0001*\n", false, ""},
        {"wrong fuse checksum", std::string("QF8*\nL\x53*C0054*\n"), false, ""},
        {"fuses cut short", "QF64*\nL\x01\x02", false, ""},
    };
    for (const auto& c : cases) {
        JedecImage image;
        std::string why;
        EXPECT_EQ(decodeJedecStream(c.stream, image, why), c.ok) << c.what << ": " << why;
        if (!c.ok)
            continue;
        std::string got;
        for (uint8_t f : image.fuses)
            got.push_back(static_cast<char>('0' + f));
        EXPECT_EQ(got, c.fuses) << c.what;
    }
    // F1 without L lines: every fuse is 1 (and its checksum is that of all ones).
    JedecImage image;
    std::string why;
    ASSERT_TRUE(decodeJedecStream("QF4*\nF1*\nC000F*\n", image, why)) << why;
    EXPECT_EQ(image.fuses, (std::vector<uint8_t>{1, 1, 1, 1}));
}

TEST(TransferSimJedec, DownloadAnswersTwoBytesAndKeepsTheMap)
{
    Pc pc;
    pc.send(Bytes{CMD_WRITE_JEDEC, STX});
    pc.send(std::string("QF8*\nL\x53*C0053*\n\x03") + "ABCD");
    pc.runMs(300);
    EXPECT_EQ(pc.take(), (Bytes{REPLY_ACK, RESULT_OK}));
    EXPECT_TRUE(pc.transfer->jedec.loaded);
    EXPECT_EQ(pc.transfer->jedec.fuseCount, 8u);

    pc.send(Bytes{CMD_WRITE_JEDEC, STX});
    pc.send(std::string("QF8*\nL\x53*C0000*\n"));
    pc.runMs(300);
    EXPECT_EQ(pc.take(), (Bytes{REPLY_ACK, RESULT_TRANSFER_FAILED}));
    EXPECT_EQ(pc.transfer->jedec.fuseCount, 8u) << "a refused stream leaves the map as it was";
}

TEST(TransferSimJedec, UploadSendsFieldsAndRepeatsRejectedOnes)
{
    Pc pc;
    JedecImage& image = pc.transfer->jedec;
    image.loaded = true;
    image.fuseCount = 10;
    image.fuses = {1, 0, 1, 1, 0, 0, 0, 0, 1, 1};
    pc.transfer->fusesPerField = 6;
    pc.transfer->faults.badCheck.set(1, 1);  // the first L field once with a wrong check byte

    std::vector<std::string> expect = {std::string("\x02QF10*"), "L00000 101100*", "L00006 0011*", "C0010*"};
    EXPECT_EQ(jedecUploadFields(image, 6).size(), expect.size() + 1);

    pc.send(Bytes{CMD_READ_JEDEC});
    pc.runMs(50);
    Bytes first = pc.take();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first[0], REPLY_ACK);
    first.erase(first.begin());
    std::vector<std::string> got;
    Bytes pending = first;
    int rejects = 0;
    for (int guard = 0; guard < 10; ++guard) {
        ASSERT_FALSE(pending.empty());
        if (pending[0] == ETX && pending.size() == 1)
            break;
        ASSERT_GE(pending.size(), 2u);
        std::string field(pending.begin(), pending.end() - 1);
        uint8_t sum = 0;
        for (char ch : field)
            sum = static_cast<uint8_t>(sum + static_cast<uint8_t>(ch));
        bool good = sum == pending.back();
        if (good)
            got.push_back(field);
        else
            ++rejects;
        pc.send(Bytes{good ? FIELD_ACCEPT : FIELD_REJECT});
        pc.runMs(50);
        pending = pc.take();
    }
    EXPECT_EQ(got, expect);
    EXPECT_EQ(rejects, 1);
    EXPECT_EQ(pc.transfer->fieldsRejected, 1u);
    EXPECT_EQ(pc.transfer->fieldsAccepted, expect.size());
}

TEST(TransferSimJedec, UploadEndsOnAbort)
{
    Pc pc;
    pc.transfer->faults.silentAfterFields = 1;
    pc.send(Bytes{CMD_READ_JEDEC});
    pc.runMs(50);
    EXPECT_FALSE(pc.take().empty());
    pc.send(Bytes{FIELD_ACCEPT});
    pc.runMs(5000);
    EXPECT_TRUE(pc.take().empty()) << "silent after the first field";
    pc.send(Bytes{CMD_ABORT, CMD_HANDSHAKE});
    pc.runMs(50);
    EXPECT_EQ(pc.take().size(), VERSION_RECORD_SIZE);
}
