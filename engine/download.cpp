// Download of a file into programmer memory: one memory block for raw, bitstream and Tektronix
// files, one block per record for Intel and Motorola files, the program-file stream and the JEDEC
// stream. The format logic (pure/records.h, pure/jedec.h) decides what goes out; here it goes
// out byte by byte through the link, with the gauge, the status waits, the abort rule and the
// messages.
//
// Input the readers cannot take whole (a record line over 298 characters, a JEDEC line over 1022, an
// L line without a blank and a '*') refuses the file before any byte of it is sent: message 4902
// with the line number for record files, 4160 for JEDEC files.
#include <string>

#include "app/frame.h"
#include "app/msgids.h"
#include "app/globals.h"
#include "app/messages.h"
#include "pure/textutil.h"
#include "pure/formats.h"
#include "pure/jedec.h"
#include "pure/records.h"
#include "platform/diagnostics.h"
#include "platform/serialkit.h"
#include "resources/msgids.h"

namespace {


constexpr short STATUS_WAIT_MS = 12000;
constexpr short ALGORITHM_READY_WAIT_MS = 3000;
constexpr long ABORT_SETTLE_MS = 100;

// How a block or stream ended on the link.
enum class Sent { Status, Aborted, NoStatus };

void warnLine(TFrame& f, uint32_t line)
{
    char text[MSG_TEXT_SIZE];
    formatText(text, TFrame::getMsg(MSG_RECORD_CHECKSUM), static_cast<long>(line));
    f.beep();
    f.messageBox(text, KIND_WARNING);
}

void trace(const char* text)
{
    copyText(traceBuf, text);
    dprint(traceBuf);
}

// A download sends no abort byte: it only empties the queues and shows nothing.
void downloadAbortRule(TFrame& f)
{
    if (f.gfCp)
        f.gfCp->TXFlush();
    f.delayMS(ABORT_SETTLE_MS);
    if (f.gfCp)
        f.gfCp->RXFlush(0);
    f.abortFlag = 0;
}

// The status byte after a block or stream: awaited up to 12000 ms without dispatching.
Sent awaitStatus(TFrame& f, short& status)
{
    if (f.waitForRx(STATUS_WAIT_MS) == 0)
        return Sent::NoStatus;
    short c = f.rxChar();
    if (f.abortFlag)
        return Sent::Aborted;
    if (c == RX_ABORTED)
        return Sent::NoStatus;
    status = c;
    return Sent::Status;
}

// Bytes out one at a time, a gauge step each, until the end or an abort.
void sendBytes(TFrame& f, const uint8_t* data, size_t n, uint16_t* sum)
{
    for (size_t i = 0; i < n && !f.abortFlag; ++i) {
        f.txChar(data[i]);
        if (sum)
            *sum = static_cast<uint16_t>(*sum + data[i]);
        f.displayScale();
    }
}

// One CMD_WRITE_MEMORY frame: header, ready byte, data, sum, status.
Sent sendBlock(TFrame& f, const formats::MemoryBlock& block, short& status)
{
    for (uint8_t b : block.header().bytes())
        f.txChar(b);
    f.rxChar();  // the ready byte, not examined
    uint16_t sum = 0;
    sendBytes(f, block.data.data(), block.data.size(), &sum);
    f.txChar(static_cast<uint8_t>(sum & 0xFF));
    f.txChar(static_cast<uint8_t>(sum >> 8));
    if (f.abortFlag)
        return Sent::Aborted;
    return awaitStatus(f, status);
}

// What the status of a memory block or program-file stream means: 1 written, 0 after the message.
short judgeStatus(TFrame& f, Sent how, short status)
{
    if (how == Sent::NoStatus) {
        f.warnMessage(MSG_COMM_TIMEOUT, true);
        return 0;
    }
    if (status != 0) {
        f.errorHandler(status, OP_DOWNLOAD, nullptr);
        return 0;
    }
    return 1;
}

}  // namespace

short TFrame::binaryDownload(const char* path, short ownGauge, uint32_t start)
{
    const std::string file = path ? path : "";
    const short format = getFileFormat(path);
    if (format == formats::FMT_NONE) {
        beep();
        messagePrompt(getMsg(MSG_INVALID_FORMAT), 0, KIND_WARNING);
        abortFlag = 0;
        return 0;
    }
    abortFlag = 0;
    short result = 0;
    if (connectTest(1) != 1) {
        abortFlag = 0;
        return 0;
    }
    const formats::LengthResult len = formats::fileLengthAt(file, format, [this] { return abortFlag != 0; });
    if (len.status.error == formats::FormatError::LineTooLong) {
        warnLine(*this, len.status.line);
        abortFlag = 0;
        return 0;
    }
    const uint32_t length = len.status.ok() ? len.length : 0;
    if (length == 0) {
        platform::reportUnreadableFile(file.c_str());
        warnMessage(MSG_FILE_OPEN, false);
        abortFlag = 0;
        return 0;
    }

    switch (format) {
    case formats::FMT_GTR:
        beep();
        messagePrompt(getMsg(MSG_INVALID_FORMAT), 0, KIND_WARNING);
        break;

    case formats::FMT_ALG:
    case formats::FMT_ZPD:
    case formats::FMT_RBT:
    case formats::FMT_TEK: {
        if (format == formats::FMT_TEK) {
            if (isValidTek(path) == 0) {
                warnMessage(MSG_EXTENDED_TEK, true);
                break;
            }
            uint32_t line = 0;
            if (checkTekChecksum(path, &line) == 0) {
                warnLine(*this, line);
                break;
            }
        }
        if (ownGauge)
            openScale(length);
        std::string raw;
        if (!formats::readFile(file, raw)) {
            platform::reportUnreadableFile(file.c_str());
            if (format == formats::FMT_ALG)
                warnMessage(MSG_ALGORITHM_OPEN, true);
            else
                warnMessage(MSG_DATA_OPEN, format == formats::FMT_ZPD);
        } else {
            formats::BlockPlan plan = formats::decodeSingleBlock(format, raw, start);
            if (!plan.status.ok()) {
                // The file changed since its tests; refuse it as they would have.
                warnLine(*this, plan.status.line);
            } else {
                short status = 0;
                Sent how = sendBlock(*this, plan.block, status);
                if (how == Sent::Aborted) {
                    downloadAbortRule(*this);
                } else {
                    result = judgeStatus(*this, how, status);
                    if (result == 1 && format == formats::FMT_ALG) {
                        // The programmer restarts with the new algorithm; the handshake reads its version.
                        waitForRx(ALGORITHM_READY_WAIT_MS);
                        connectTest(1);
                    }
                }
            }
        }
        if (ownGauge)
            closeScale(1);
        break;
    }

    case formats::FMT_MCS:
    case formats::FMT_EXO:
        if (length >= formats::MAX_HEX_LENGTH) {
            warnMessage(MSG_TOO_LARGE, true);
            break;
        }
        if (ownGauge)
            openScale(length);
        result = format == formats::FMT_MCS ? mcsDownload(path, start) : exoDownload(path, start);
        if (ownGauge)
            closeScale(1);
        break;

    case formats::FMT_PRG: {
        if (ownGauge)
            openScale(length);
        std::string raw;
        if (!formats::readFile(file, raw)) {
            platform::reportUnreadableFile(file.c_str());
            warnMessage(MSG_DATA_OPEN, false);
        } else {
            const std::string stream = formats::prgStream(raw);
            txChar(CMD_WRITE_PRG);
            rxChar();  // the ready byte, not examined
            sendBytes(*this, reinterpret_cast<const uint8_t*>(stream.data()), stream.size(), nullptr);
            if (abortFlag) {
                downloadAbortRule(*this);
            } else {
                short status = 0;
                Sent how = awaitStatus(*this, status);
                if (how == Sent::Aborted)
                    downloadAbortRule(*this);
                else
                    result = judgeStatus(*this, how, status);
            }
        }
        if (ownGauge)
            closeScale(1);
        break;
    }

    case formats::FMT_JED:
        if (ownGauge)
            openScale(length);
        if (checkFileChecksum(path) == 0)
            warnMessage(MSG_JEDEC_CHECKSUM, true);
        else
            result = jedecDownload(path);
        if (ownGauge)
            closeScale(1);
        break;

    default:
        break;
    }
    abortFlag = 0;
    return result;
}

// Intel and Motorola files go record by record: the records before a bad one are in programmer
// memory when its message comes.
static short recordDownload(TFrame& f, const char* path, uint32_t start, bool intel)
{
    f.abortFlag = 0;
    std::string raw;
    if (!formats::readFile(path ? path : "", raw)) {
        platform::reportUnreadableFile(path);
        f.warnMessage(MSG_DATA_OPEN, true);
        return 0;
    }
    const formats::RecordPlan plan = intel ? formats::decodeMcs(raw, start) : formats::decodeExo(raw, start);
    if (plan.status.error == formats::FormatError::LineTooLong) {
        warnLine(f, plan.status.line);
        return 0;
    }
    short ok = 1;
    for (const formats::RecordItem& item : plan.items) {
        if (ok != 1 || f.abortFlag)
            break;
        if (item.kind == formats::RecordItem::Kind::NotSent) {
            trace(formats::mcsNotSentTrace(item.block.address).c_str());
            continue;
        }
        short status = 0;
        Sent how = sendBlock(f, item.block, status);
        if (how == Sent::Aborted)
            break;
        ok = judgeStatus(f, how, status);
    }
    if (f.abortFlag) {
        downloadAbortRule(f);
        return 0;
    }
    if (ok == 1 && !plan.status.ok()) {
        warnLine(f, plan.status.line);
        ok = 0;
    }
    return ok;
}

short TFrame::mcsDownload(const char* path, uint32_t start)
{
    return recordDownload(*this, path, start, true);
}

short TFrame::exoDownload(const char* path, uint32_t start)
{
    return recordDownload(*this, path, start, false);
}

short TFrame::jedecDownload(const char* path)
{
    std::string raw;
    if (!formats::readFile(path ? path : "", raw))
        return 0;
    const formats::JedecStream stream = formats::jedecStream(raw);
    if (!stream.status.ok()) {
        // Nothing has been sent: a file the stream cannot carry whole is refused as a whole.
        formatText(traceBuf, "Invalid JEDEC file: %s in line %lu", formats::formatErrorName(stream.status.error),
                   static_cast<unsigned long>(stream.status.line));
        dprint(traceBuf);
        warnMessage(MSG_INVALID_JEDEC, true);
        return 0;
    }
    // The stream begins with the command byte and STX: every byte steps the gauge.
    sendBytes(*this, reinterpret_cast<const uint8_t*>(stream.bytes.data()), stream.bytes.size(), nullptr);
    if (abortFlag) {
        downloadAbortRule(*this);
        return 0;
    }
    short first = 0, status = 0;
    Sent how = awaitStatus(*this, first);
    if (how == Sent::Status)
        how = awaitStatus(*this, status);
    if (how == Sent::Aborted) {
        downloadAbortRule(*this);
        return 0;
    }
    if (how == Sent::NoStatus) {
        warnMessage(MSG_COMM_TIMEOUT, true);
        return 0;
    }
    if (status != 0) {
        warnMessage(MSG_JEDEC_DOWNLOAD, true);
        return 0;
    }
    return 1;
}

void TFrame::txString(const char* text)
{
    for (const char* p = text; p && *p; ++p) {
        txChar(static_cast<unsigned char>(*p));
        displayScale();
    }
}

long TFrame::processLine(const char* line, char (&fuses)[1024])
{
    std::string out;
    const uint32_t number = formats::processLine(line ? line : "", out);
    copyText(fuses, out.c_str());
    return static_cast<long>(number);
}
