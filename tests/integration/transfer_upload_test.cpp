// Upload of programmer RAM to files through the real frame: every format byte for byte, the
// retries, the JEDEC field exchange, every failure with what the file keeps, and Esc.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "pure/hexwriter.h"
#include "pure/jedec.h"
#include "transfer_fixture.h"

using namespace transfer_test;

namespace {

// Splits text at CR LF. A closing CR LF adds no empty last element, because the loop ends once pos
// reaches the size; "a\r\nb" and "a\r\nb\r\n" both give two lines. So back() is the end record
// whether or not the file ends with a line end. Empty text gives an empty vector.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find("\r\n", pos);
        out.push_back(text.substr(pos, end == std::string::npos ? std::string::npos : end - pos));
        pos = end == std::string::npos ? text.size() : end + 2;
    }
    return out;
}

// The address runs on across the banks: at = 0x10000 is the first byte of bank 1.
void loadRam(sim::Simulator& s, const Bytes& image, uint32_t at = 0)
{
    s.state().ram.writeData(at, image.data(), image.size());
}

// The mask keeps the result to four digits, so it fits the buffer with its terminator.
std::string hex4(unsigned v)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "%04X", v & 0xFFFF);
    return buf;
}

// The file a JEDEC upload of these fields writes: each field and CR LF, then ETX and the file sum.
std::string jedecFileOf(const std::vector<std::string>& fields)
{
    std::string out;
    // A field that is just ETX is skipped here, since ETX is put at the end without a CR LF of its
    // own. The function so gives the same file for a list with or without that field.
    for (const std::string& f : fields)
        if (f != "\x03")
            out += f + "\r\n";
    // The sum starts at 3, the value of the ETX byte, which belongs to the sum but is appended
    // only on return. Each character goes through uint8_t, because a signed char from 0x80 up
    // would otherwise be subtracted.
    uint16_t sum = 3;
    for (char c : out)
        sum = static_cast<uint16_t>(sum + static_cast<uint8_t>(c));
    return out + "\x03" + hex4(sum);
}

// The error_code overload returns false on an error instead of throwing out of the test.
bool exists(const std::string& p)
{
    std::error_code ec;
    return std::filesystem::exists(p, ec);
}

}  // namespace

using TransferUpload = TransferTest;

TEST_F(TransferUpload, HexFilesByteForByte)
{
    struct Case {
        const char* device;
        const char* name;
        int16_t format;
    } cases[] = {
        {"ZRS256", "u.mcs", formats::FMT_MCS}, {"ZRS1040", "u.mcs", formats::FMT_MCS}, {"ZRS64", "u.mcs", formats::FMT_MCS},
        {"ZRS1040", "u.exo", formats::FMT_EXO}, {"ZRS256", "u.tek", formats::FMT_TEK}, {"ZRS64", "u.tek", formats::FMT_TEK},
    };
    // Each case gets its own random image, so a u.mcs left by the case before cannot match the
    // file expected now.
    uint32_t seed = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.device) + " " + c.name);
        selectDevice(c.device);
        Bytes image = randomBytes(static_cast<size_t>(std::stol(TFrame::getDeviceSize(c.device))), seed++);
        loadRam(sim(), image);
        startRecording();
        EXPECT_EQ(frame->binaryUpload(path(c.name).c_str()), 1);
        EXPECT_TRUE(messages.empty());
        std::string expect;
        // The whole file is compared with what formats::writeHexFile makes of the same image; the
        // literal records further down pin the formats without using that writer.
        ASSERT_TRUE(formats::writeHexFile(c.format, image, expect).ok());
        EXPECT_EQ(readBytes(path(c.name)), expect);
        EXPECT_EQ(frame->noPump, 0);
        EXPECT_EQ(frame->gaugeOpen, 0);
    }

    // The device of 16 bytes more than 0x20000 as Intel: a segment record before 0x10000 and one
    // before 0x20000, that last block read from bank 2 at address field 0000, no line end at the end.
    selectDevice("ZRS1040");
    // 0x20010 bytes make 0x2001 data records of 16. Two segment records and the end record bring
    // the file to 0x2001 + 3 lines.
    Bytes image = randomBytes(0x20010, 99);
    loadRam(sim(), image);
    startRecording();
    ASSERT_EQ(frame->binaryUpload(path("big.mcs").c_str()), 1);
    std::string text = readBytes(path("big.mcs"));
    std::vector<std::string> l = lines(text);
    ASSERT_EQ(l.size(), 0x2001u + 3u);
    EXPECT_EQ(l[0x1000], ":020000021000EC");
    EXPECT_EQ(l[0x1001].substr(0, 9), ":10000000");
    EXPECT_EQ(l[0x2001], ":020000022000DC");
    EXPECT_EQ(l[0x2002].substr(0, 9), ":10000000");
    EXPECT_EQ(l.back(), ":00000001FF");
    EXPECT_EQ(text.substr(text.size() - 13), "\r\n:00000001FF");
    Bytes sent = fromPc();
    // The header of the last read: command 0x36, the bank, address 0000 and the count of 16 bytes,
    // low byte first.
    Bytes lastHeader{0x36, formats::MEM_BANK2, 0x00, 0x00, 0x10, 0x00};
    // find_end gives the last match, which must start six bytes before the end: nothing is sent
    // after this header. With no match it returns end(), and the check fails.
    EXPECT_EQ(std::find_end(sent.begin(), sent.end(), lastHeader.begin(), lastHeader.end()), sent.end() - 6);

    // A size that is not a multiple of 16: the last record holds 11 bytes.
    selectDevice("ZRS64");
    // 8187 is 511 * 16 + 11, so the last data record starts at 511 * 16 = 0x1FF0 and has the count
    // 0B. It is the last line but one, before the end record.
    loadRam(sim(), randomBytes(8187, 5));
    ASSERT_EQ(frame->binaryUpload(path("odd.mcs").c_str()), 1);
    l = lines(readBytes(path("odd.mcs")));
    EXPECT_EQ(l[l.size() - 2].substr(0, 9), ":0B1FF000");

    // Motorola: S1 with count 13 below 0x10000, S2 with count 14 above, no S0, the end S9030000FC.
    selectDevice("ZRS1024");
    // No image is loaded for this device, as only record types, counts and addresses are checked,
    // and these don't depend on the data.
    ASSERT_EQ(frame->binaryUpload(path("m.exo").c_str()), 1);
    l = lines(readBytes(path("m.exo")));
    EXPECT_EQ(l.front().substr(0, 8), "S1130000");
    // S2 records carry a three-byte address, so no segment records come between and the line index
    // is the address divided by 16: 0x10000 / 16 = 0x1000.
    EXPECT_EQ(l[0x1000].substr(0, 10), "S214010000");
    EXPECT_EQ(l.back(), "S9030000FC");

    // Tektronix: the record at 0x0120 begins /0120 10 04; the end /0000000000.
    selectDevice("ZRS256");
    ASSERT_EQ(frame->binaryUpload(path("t.tek").c_str()), 1);
    l = lines(readBytes(path("t.tek")));
    EXPECT_EQ(l[0x12].substr(0, 9), "/01201004");
    EXPECT_EQ(l.back(), "/0000000000");
}

TEST_F(TransferUpload, ProgramFilesWithTrailerAndSecondBank)
{
    struct Case {
        const char* device;
        bool twoBanks;
    } cases[] = {{"ZRBSML", false}, {"ZRBLRG", true}, {"ZRBHUG", true}};
    uint32_t seed = 30;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        selectDevice(c.device);
        const size_t size = static_cast<size_t>(std::stol(TFrame::getDeviceSize(c.device)));
        Bytes bank0 = randomBytes(size, seed++), bank1 = randomBytes(size, seed++);
        loadRam(sim(), bank0);
        // Bank 1 is filled for the one-bank device too, so the comparison below also shows that
        // its upload leaves that bank out.
        loadRam(sim(), bank1, 0x10000);
        sim().state().ram.bank0[0xFFFE] = 0x5A;
        sim().state().ram.bank0[0xFFFF] = 0xA5;
        uint32_t total = 0;
        // The gauge is sampled while the upload runs, and the largest total seen is kept. The hook
        // refers to the local variable total, so it is taken off again before this pass of the
        // loop ends.
        onWait = [&] { total = std::max<uint32_t>(total, frame->gaugeTotal); };
        startRecording();
        ASSERT_EQ(frame->binaryUpload(path("p.prg").c_str()), 1);
        onWait = nullptr;
        EXPECT_TRUE(messages.empty());
        std::string expect = formats::writePrgFile(bank0, c.twoBanks ? bank1 : Bytes{}, 0x5A, 0xA5);
        EXPECT_EQ(readBytes(path("p.prg")), expect);
        EXPECT_EQ(total, c.twoBanks ? 2 * size : size);
        std::vector<std::string> l = lines(expect);
        // The number of data records of bank 0, rounded up, is also the index of the trailer line.
        // For 49152 bytes it is 3072. The trailer holds the two bytes from 0xFFFE, and with two
        // banks the segment record of bank 1 follows it.
        const size_t trailer = (size + 15) / 16;
        EXPECT_EQ(l[trailer].substr(0, 13), ":02FFFE005AA5");
        if (c.twoBanks) {
            EXPECT_EQ(l[trailer + 1], ":020000021000EC");
        }
        EXPECT_EQ(l.back(), ":00000001FF");
    }
}

TEST_F(TransferUpload, JedecFieldsAcceptedRejectedAndSummed)
{
    selectDevice("ZRCSML");
    sim::JedecImage& image = transfer->jedec;
    image.loaded = true;
    image.fuseCount = 300;
    for (uint8_t b : randomBytes(300, 8))
        image.fuses.push_back(b & 1);
    // Built once, before any fault is set: all three cases must end in this same file, whether or
    // not a field had to be sent again.
    const std::string expect = jedecFileOf(sim::jedecUploadFields(image, transfer->fusesPerField));

    struct Case {
        const char* what;
        int badField;  // -1: none
    } cases[] = {{"every field right", -1}, {"an L field once wrong", 2}, {"the first field once wrong", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The one wrong check is tied to the field's index, counted from 0. The upload must reject
        // that field once and accept the repeat.
        if (c.badField >= 0)
            transfer->faults.badCheck.set(static_cast<uint32_t>(c.badField), 1);
        startRecording();
        EXPECT_EQ(frame->binaryUpload(path("u.jed").c_str()), 1);
        EXPECT_TRUE(messages.empty());
        EXPECT_EQ(readBytes(path("u.jed")), expect) << "a field sent again is written once";
        EXPECT_EQ(transfer->fieldsRejected, c.badField >= 0 ? 1u : 0u);
        EXPECT_EQ(frame->checkFileChecksum(path("u.jed").c_str()), 1);
    }

    // Fields are written as they came: a "%" is text like any other.
    transfer->uploadFields = {"\x02N 100% of the fuses*", "QF0*", "C0000*"};
    // The explicit list takes the place of the fields made from the fuse image, which is still
    // loaded.
    EXPECT_EQ(frame->binaryUpload(path("v.jed").c_str()), 1);
    EXPECT_EQ(readBytes(path("v.jed")), jedecFileOf(transfer->uploadFields));
}

TEST_F(TransferUpload, FailuresKeepWhatWasWritten)
{
    // The flags tell how far an upload gets before it fails: handshake means that the PC sent at
    // least one byte, fileMade that the file exists afterwards. An unknown extension fails before
    // the first byte; a known one that can't be uploaded fails after the handshake but before a
    // file is made.
    struct Case {
        const char* what;
        const char* device;
        std::string name;
        std::function<void(TransferTest&)> arrange;
        std::vector<std::string> shown;
        bool handshake;
        bool fileMade;
        bool abortByte;  // ESC is the last byte the PC sent
    };
    auto none = [](TransferTest&) {};
    const std::vector<Case> cases = {
        {"unknown extension", "ZRS256", "u.bit", none, {text(4010)}, false, false, false},
        {"bitstream", "ZRS256", "u.rbt", none, {text(4010)}, true, false, false},
        {"algorithm file", "ZRS256", "u.alg", none, {text(4010)}, true, false, false},
        {"tektronix for a large device", "ZRS512", "u.tek", none, {text(4901)}, true, false, false},
        {"file cannot be made", "ZRS256", "no/such/dir/u.mcs", none, {text(4006)}, true, false, false},
        {"three wrong sums", "ZRS256", "u.mcs", [](TransferTest& t) { t.transfer->faults.readSum.set(0, 3); },
         {text(4018)}, true, true, true},
        {"no reply three times", "ZRS256", "u.exo",
         [](TransferTest& t) { t.sim().setFault(sim::Fault::SilenceCommand, sim::CMD_READ_MEMORY, 3); }, {text(4018)},
         true, true, true},
        {"program file block", "ZRBSML", "u.prg", [](TransferTest& t) { t.transfer->faults.readSum.set(0, 3); },
         {text(4018)}, true, true, true},
        {"jedec field too long", "ZRCSML", "u.jed",
         [](TransferTest& t) {
             // With 400 fuses and 400 fuses per field, the whole map comes in one L field, which
             // is longer than the upload accepts.
             t.transfer->jedec.loaded = true;
             t.transfer->jedec.fuseCount = 400;
             t.transfer->jedec.fuses.assign(400, 1);
             t.transfer->fusesPerField = 400;
         },
         {text(4160)}, true, true, true},
        {"jedec file without STX", "ZRCSML", "u.jed",
         [](TransferTest& t) { t.transfer->uploadFields = {"QF0*", "C0000*"}; }, {text(4158)}, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        selectDevice(c.device);
        // Names such as u.mcs and u.jed occur in several cases. Without the removal, a file from
        // an earlier case would count as made by this one.
        std::remove(path(c.name).c_str());
        c.arrange(*this);
        startRecording();
        EXPECT_EQ(frame->binaryUpload(path(c.name).c_str()), 0);
        EXPECT_EQ(messages, c.shown);
        EXPECT_GT(beeps(), 0);
        Bytes sent = fromPc();
        EXPECT_EQ(!sent.empty(), c.handshake);
        if (!c.fileMade && c.handshake) {
            EXPECT_TRUE(beyondHandshake().empty()) << "nothing read";
        }
        EXPECT_EQ(exists(path(c.name)), c.fileMade);
        EXPECT_EQ(!sent.empty() && sent.back() == 0x1B, c.abortByte);
        // A failed upload must leave the frame as a finished one does: no pump block, no abort
        // flag, gauge closed and the arrow cursor back.
        EXPECT_EQ(frame->noPump, 0);
        EXPECT_EQ(frame->abortFlag, 0);
        EXPECT_EQ(frame->gaugeOpen, 0);
        EXPECT_EQ(platform::currentCursor(), IDC_ARROW);
        // The cases share one fixture, so faults, explicit fields and field size are put back by
        // hand; otherwise the next case would fail for the reason of this one.
        transfer->faults = sim::TransferFaults{};
        transfer->uploadFields.clear();
        transfer->fusesPerField = 64;
        sim().clearFaults();
    }
}

TEST_F(TransferUpload, AFileThatCannotBeMadeIsNamedOnStderr)
{
    selectDevice("ZRS256");
    const std::string target = path("no/such/dir/u.mcs");
    testing::internal::CaptureStderr();
    EXPECT_EQ(frame->binaryUpload(target.c_str()), 0);
    const std::string err = testing::internal::GetCapturedStderr();
    // The message is searched for within the captured text, so other output on stderr does not
    // matter.
    EXPECT_NE(err.find("cannot write " + target + ": No such file or directory\n"), std::string::npos) << err;
}

TEST_F(TransferUpload, RetriedBlockIsWrittenOnce)
{
    Bytes image = randomBytes(32768, 12);
    loadRam(sim(), image);
    // Two wrong sums are the most a block can have and still succeed; the third try brings the
    // right one. Three end the upload, as the failure cases show.
    transfer->faults.readSum.set(0, 2);
    ASSERT_EQ(frame->binaryUpload(path("r.mcs").c_str()), 1);
    EXPECT_TRUE(messages.empty());
    std::string expect;
    formats::writeHexFile(formats::FMT_MCS, image, expect);
    EXPECT_EQ(readBytes(path("r.mcs")), expect);
}

TEST_F(TransferUpload, FailureLateInTheFileKeepsTheRecordsBeforeIt)
{
    Bytes image = randomBytes(32768, 13);
    loadRam(sim(), image);
    // From the 100th read on, every sum is wrong.
    startRecording();
    size_t reads = 0;
    onWait = [&] {
        scanNewEntries([&](const sim::TranscriptEntry& e) {
            // The counter moves only for a 0x36 byte from the PC, since the tests before it in the
            // condition cut the evaluation short. Comparing with == 100 sets the fault a single
            // time.
            if (e.kind == sim::TranscriptEntry::FromPc && e.byte == 0x36 && ++reads == 100)
                transfer->faults.readSum.set(0, -1);
        });
    };
    EXPECT_EQ(frame->binaryUpload(path("f.mcs").c_str()), 0);
    onWait = nullptr;
    EXPECT_EQ(messages, std::vector<std::string>{text(4018)});
    std::string full;
    formats::writeHexFile(formats::FMT_MCS, image, full);
    std::string got = readBytes(path("f.mcs"));
    // An empty file would pass the prefix check below, and substr(got.size() - 2) would throw on
    // it.
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(full.compare(0, got.size(), got), 0) << "what is written is the start of the whole file";
    EXPECT_EQ(got.find(":00000001FF"), std::string::npos) << "no end record";
    EXPECT_EQ(got.substr(got.size() - 2), "\r\n") << "whole records only";
}

TEST_F(TransferUpload, EscStopsAtOnceAndSendsTheAbortByte)
{
    loadRam(sim(), randomBytes(32768, 14));
    escapeAfterBytes(500);
    EXPECT_EQ(frame->binaryUpload(path("e.mcs").c_str()), 0);
    // The key must be up again before the next upload starts, or that one would be aborted too.
    releaseEscape();
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(messages.empty()) << messages.front();
    Bytes sent = fromPc();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back(), 0x1B);
    EXPECT_LT(sent.size(), 1000u);
    std::string got = readBytes(path("e.mcs"));
    EXPECT_EQ(got.find(":00000001FF"), std::string::npos);

    // A JEDEC upload whose programmer falls silent waits until Esc.
    selectDevice("ZRCSML");
    transfer->faults.silentAfterFields = 1;
    startRecording();
    // Escape goes down only after the programmer has counted a field as accepted. That fixes what
    // the file must hold at the abort: exactly one field.
    onWait = [this] {
        if (transfer->fieldsAccepted >= 1)
            platform::setKeyDown(VK_ESCAPE, true);
    };
    EXPECT_EQ(frame->binaryUpload(path("e.jed").c_str()), 0);
    releaseEscape();
    EXPECT_TRUE(messages.empty());
    sent = fromPc();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back(), 0x1B);
    // The accepted field with its CR LF is kept, but no ETX and no file sum follow. No fuses were
    // loaded, hence QF0. The escape \x02 ends before the Q, which is no hex digit.
    EXPECT_EQ(readBytes(path("e.jed")), std::string("\x02QF0*\r\n"));
}
