// Upload of programmer RAM to a file: 16-byte blocks read with CMD_READ_MEMORY and written as Intel,
// Motorola or Tektronix records, program files with their trailer, and JEDEC fuse maps received
// field by field. The record writers (pure/hexwriter.h, pure/jedec.h) make the text; here the
// blocks are fetched with their retries, each record is written as soon as its block arrived, and
// every failure keeps what the file holds so far.
//
// A JEDEC field longer than the 299 bytes the field buffer holds is refused with message 4160: the
// field is not written, and the upload ends by the abort rule.
#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "app/frame.h"
#include "app/msgids.h"
#include "app/messages.h"
#include "app/profile.h"
#include "pure/formats.h"
#include "pure/hexwriter.h"
#include "pure/jedec.h"
#include "pure/protocol.h"
#include "pure/records.h"
#include "platform/diagnostics.h"
#include "platform/serialkit.h"
#include "platform/system.h"
#include "resources/msgids.h"

namespace {

constexpr short REPLY_BYTE_WAIT_MS = 1000;
constexpr int BLOCK_ATTEMPTS = 3;
constexpr long ABORT_SETTLE_MS = 100;

enum class Read { Ok, Failed, Aborted };

// An upload does send the abort byte, then lets the line settle and drops what came meanwhile.
void uploadAbortRule(TFrame& f)
{
    f.sendAbortCommand();
    f.delayMS(ABORT_SETTLE_MS);
    if (f.gfCp)
        f.gfCp->RXFlush(0);
    f.abortFlag = 0;
}

uint32_t deviceSize(TFrame& f)
{
    long size = formats::deviceSizeValue(f.getDeviceSize(profile.device));
    if (size < 0)
        return 0;
    return size > 0xFFFFFFFFL ? 0xFFFFFFFFu : static_cast<uint32_t>(size);
}

// One reply byte within 1000 ms: the byte, or -1 when none came, RX_ABORTED after an abort.
int replyByte(TFrame& f)
{
    if (f.waitForRx(REPLY_BYTE_WAIT_MS) == 0)
        return -1;
    short c = f.rxChar();
    if (f.abortFlag)
        return RX_ABORTED;
    return c == RX_ABORTED ? -1 : c;
}

// One 16-byte block, at most three attempts, each from the flushes on.
Read readBlock(TFrame& f, uint8_t memorySelect, uint32_t address, uint32_t length, std::vector<uint8_t>& data)
{
    const formats::MemoryBlockHeader header =
        formats::makeMemoryBlockHeader(CMD_READ_MEMORY, memorySelect, address, length);
    for (int attempt = 0; attempt < BLOCK_ATTEMPTS; ++attempt) {
        if (f.gfCp) {
            f.gfCp->TXFlush();
            f.gfCp->RXFlush(0);
        }
        for (uint8_t b : header.bytes())
            f.txChar(b);
        if (f.abortFlag)
            return Read::Aborted;
        data.clear();
        int c = replyByte(f);  // not examined
        uint16_t sum = 0;
        for (uint32_t i = 0; i < length && c >= 0; ++i) {
            c = replyByte(f);
            if (c < 0)
                break;
            data.push_back(static_cast<uint8_t>(c));
            sum = static_cast<uint16_t>(sum + c);
            f.displayScale();
        }
        int low = c >= 0 ? replyByte(f) : c;
        int high = low >= 0 ? replyByte(f) : low;
        if (c == RX_ABORTED || low == RX_ABORTED || high == RX_ABORTED || f.abortFlag)
            return Read::Aborted;
        if (high >= 0 && static_cast<uint16_t>(low | high << 8) == sum)
            return Read::Ok;
    }
    return Read::Failed;
}

bool writeText(std::FILE* file, const std::string& text)
{
    return std::fwrite(text.data(), 1, text.size(), file) == text.size();
}

// The upload's file, created afresh; nullptr, after the warning and with the gauge closed, when it
// cannot be.
std::FILE* createUploadFile(TFrame& f, const char* path)
{
    std::FILE* file = std::fopen(path, "wb");
    if (!file) {
        platform::reportUnwritableFile(path, errno);
        f.warnMessage(MSG_DATA_OPEN);
        f.closeScale(1);
    }
    return file;
}

// The end of a record upload: the abort rule after an abort (the file keeps what it holds), else
// the writer's closing records. 1 when the file is complete.
template <class Writer>
short finishRecordUpload(TFrame& f, std::FILE* file, Writer& writer)
{
    short result = 0;
    if (f.abortFlag) {
        uploadAbortRule(f);
    } else {
        writeText(file, writer.end());
        result = 1;
    }
    std::fclose(file);
    f.closeScale(1);
    return result;
}

// Intel, Motorola and Tektronix files.
short hexUpload(TFrame& f, const char* path, short format)
{
    const uint32_t size = deviceSize(f);
    f.openScale(size);
    std::FILE* file = createUploadFile(f, path);
    if (!file)
        return 0;
    formats::HexRecordWriter writer(format);
    std::vector<uint8_t> data;
    for (uint32_t address = 0; !f.abortFlag && address < size;) {
        const uint32_t length = formats::uploadBlockLength(address, size);
        Read r = readBlock(f, formats::memorySelectFor(address), address & 0xFFFF, length, data);
        if (r == Read::Ok) {
            std::string out;
            if (!writer.block(address, data.data(), data.size(), out).ok()) {
                // A device beyond what the record format can address: refuse, keep what is written.
                f.warnMessage(MSG_INVALID_FORMAT);
                f.abortFlag = 1;
            } else {
                writeText(file, out);
            }
        } else if (r == Read::Failed) {
            f.warnMessage(MSG_UPLOAD_CHECKSUM);
            f.abortFlag = 1;
        }
        address += length;
    }
    return finishRecordUpload(f, file, writer);
}

// Program files: bank 0, its trailer, and for the two-bank parts bank 1 from address 0 again.
short prgUpload(TFrame& f, const char* path)
{
    const uint32_t size = deviceSize(f);
    const bool twoBanks = formats::isTwoBankEpld(profile.device);
    f.openScale(twoBanks ? 2ul * size : size);
    std::FILE* file = createUploadFile(f, path);
    if (!file)
        return 0;
    formats::PrgFileWriter writer;
    std::vector<uint8_t> data;
    uint8_t bank = formats::MEM_BANK0;
    for (uint32_t address = 0; !f.abortFlag && address < size;) {
        const uint32_t length = formats::uploadBlockLength(address, size);
        Read r = readBlock(f, bank, address & 0xFFFF, length, data);
        if (r == Read::Failed) {
            f.warnMessage(MSG_UPLOAD_CHECKSUM);
            f.abortFlag = 1;
        }
        if (r != Read::Ok)
            break;
        std::string out;
        writer.block(static_cast<uint16_t>(address & 0xFFFF), data.data(), data.size(), out);
        writeText(file, out);
        address += length;
        if (address >= size && bank == formats::MEM_BANK0) {
            f.txChar(CMD_READ_PRG_TRAILER);
            f.rxChar();  // not examined
            short atFFFE = f.rxChar();
            short atFFFF = f.rxChar();
            if (f.abortFlag)
                break;
            out.clear();
            writer.trailer(static_cast<uint8_t>(atFFFE), static_cast<uint8_t>(atFFFF), twoBanks, out);
            writeText(file, out);
            if (twoBanks) {
                bank = formats::MEM_BANK1;
                address = 0;
            }
        }
    }
    return finishRecordUpload(f, file, writer);
}

// JEDEC files: the programmer sends fields, each checked and accepted or sent again.
short jedecUpload(TFrame& f, const char* path)
{
    f.openScale(deviceSize(f));
    std::FILE* file = createUploadFile(f, path);
    if (!file)
        return 0;
    formats::JedecUpload fields;
    f.txChar(CMD_READ_JEDEC);
    f.rxChar();  // not examined
    bool last = false;
    while (!last && !f.abortFlag) {
        short c = f.rxChar();
        if (c == RX_ABORTED) {
            f.abortFlag = 1;  // an abort, or the link went down
            break;
        }
        f.displayScale();
        switch (fields.feed(static_cast<uint8_t>(c))) {
        case formats::JedecUpload::Next::FieldByte: break;
        case formats::JedecUpload::Next::CheckByte: {
            short check = f.rxChar();
            if (f.abortFlag || check == RX_ABORTED) {
                f.abortFlag = 1;
                break;
            }
            if (fields.matches(static_cast<uint8_t>(check))) {
                f.txChar(formats::FIELD_ACCEPT);
                writeText(file, fields.accept());
            } else {
                f.txChar(formats::FIELD_REJECT);
                // The programmer sends the field again: its steps are counted anew.
                const uint32_t back = static_cast<uint32_t>(fields.reject());
                f.gaugeCount = f.gaugeCount > back ? f.gaugeCount - back : 0;
            }
            break;
        }
        case formats::JedecUpload::Next::Last:
            writeText(file, fields.finish());
            last = true;
            break;
        case formats::JedecUpload::Next::FieldTooLong:
            // The field buffer would overflow: refuse the field rather than cut it.
            f.warnMessage(MSG_INVALID_JEDEC);
            f.abortFlag = 1;
            break;
        }
    }
    short result = 0;
    if (f.abortFlag) {
        uploadAbortRule(f);
        std::fclose(file);
    } else {
        std::fclose(file);
        if (f.checkFileChecksum(path) == 0)
            f.warnMessage(MSG_JEDEC_CHECKSUM);
        else
            result = 1;
    }
    f.closeScale(1);
    return result;
}

}  // namespace

short TFrame::binaryUpload(const char* path)
{
    noPump = 1;
    ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
    short result = 0;
    const short format = getFileFormat(path);
    if (format == formats::FMT_NONE) {
        beep();
        messagePrompt(getMsg(MSG_INVALID_FORMAT), 0, KIND_WARNING);
    } else {
        abortFlag = 0;
        if (connectTest(1) == 1) {
            if (isValidTek(path) == 0) {
                warnMessage(MSG_EXTENDED_TEK);
            } else {
                switch (format) {
                case formats::FMT_MCS:
                case formats::FMT_EXO:
                case formats::FMT_TEK: result = hexUpload(*this, path, format); break;
                case formats::FMT_PRG: result = prgUpload(*this, path); break;
                case formats::FMT_JED: result = jedecUpload(*this, path); break;
                default:
                    beep();
                    messagePrompt(getMsg(MSG_INVALID_FORMAT), 0, KIND_WARNING);
                    break;
                }
            }
        }
    }
    abortFlag = 0;
    noPump = 0;
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
    return result;
}
