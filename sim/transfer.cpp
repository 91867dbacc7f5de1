/*
 * Handles the transfer commands of the simulator, each as a small object that collects its own
 * input and works on a shared TransferState. A command starts in begin(), takes the PC's bytes one
 * at a time in byte(), and ends when a method returns true; timeout() runs when the line stays
 * quiet for the time last set. Settings, faults, the stored fuse map and the records for tests
 * live in the shared state, while memory contents live in the simulator's RAM. The functions after
 * the command classes convert between fuse maps, JEDEC text, Intel records and RAM without
 * touching the line.
 */
#include "sim/transfer.h"

#include "sim/config.h"

#include <cstdio>
#include <utility>

namespace sim {

namespace {

// Where the memory of a select starts in the linear data RAM; -1 for the algorithm memory, -2 for a
// select that names no memory.
int64_t regionBase(uint8_t memorySelect)
{
    // The offset plus the 16-bit header address gives the linear address: address 0x0010 in bank 1
    // is 0x10010. Callers must sort out the negative values before adding.
    switch (memorySelect) {
    case MEM_BANK0: return 0;
    case MEM_BANK1: return 0x10000;
    case MEM_BANK2: return 0x20000;
    case MEM_ALGORITHM: return -1;
    default: return -2;
    }
}

uint16_t sum16(const uint8_t* data, size_t n)
{
    // Wraps modulo 65536, and is 0 for no data, which is why an empty block carries two zero sum
    // bytes.
    uint16_t s = 0;
    for (size_t i = 0; i < n; ++i)
        s = static_cast<uint16_t>(s + data[i]);
    return s;
}

std::string hex2(uint32_t v)
{
    char buf[8];
    // Only the low eight bits are printed, so a 16-bit value takes two calls, high byte first.
    std::snprintf(buf, sizeof buf, "%02X", v & 0xFF);
    return buf;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

bool hexAt(const std::string& s, size_t pos, size_t digits, uint32_t& out)
{
    // Fails when fewer than the wanted digits are left. out is written only on success, so callers
    // must not use it after a false.
    if (pos + digits > s.size())
        return false;
    uint32_t v = 0;
    for (size_t i = 0; i < digits; ++i) {
        int d = hexValue(s[pos + i]);
        if (d < 0)
            return false;
        v = v * 16 + static_cast<uint32_t>(d);
    }
    out = v;
    return true;
}

// Milliseconds the line needs for n bytes at the simulator's rate, rounded up.
uint32_t lineMs(const Simulator& sim, size_t n)
{
    // At 9600 baud one byte takes 1041666 ns, which becomes 2 ms. A rate of zero or below gives 0.
    return static_cast<uint32_t>(ceilMs(byteTime(sim.baudRate()) * n));
}

// ---- CMD_WRITE_MEMORY ----

class WriteMemory : public Command {
public:
    // Takes a five-byte header, acknowledges it, then collects data followed by a two-byte sum.
    // The sum is tested each time the block could be complete, since the length field alone does
    // not settle where the block ends.
    explicit WriteMemory(std::shared_ptr<TransferState> st) : st_(std::move(st)) {}

    bool begin(Simulator& sim) override
    {
        sim.setCommandTimer(st_->idleMs);
        return false;
    }

    bool byte(Simulator& sim, uint8_t b) override
    {
        // The header's bytes are numbers: an ESC among them is an address or a length, not an abort.
        if (header_.size() < 5) {
            header_.push_back(b);
            sim.setCommandTimer(st_->idleMs);
            if (header_.size() < 5)
                return false;
            select_ = header_[0];
            // Address and length come low byte first: 10 27 is 0x2710.
            address_ = static_cast<uint16_t>(header_[1] | header_[2] << 8);
            length_ = static_cast<uint32_t>(header_[3] | header_[4] << 8);
            // The two extra bytes are the sum behind the data.
            need_ = length_ + 2;
            sim.note("write memory select " + std::to_string(select_) + " address " + std::to_string(address_) +
                     " length " + std::to_string(length_));
            sim.reply({REPLY_ACK});
            // The PC can only go on once it has the acknowledgement, so the pause allows for that
            // byte's time on the line.
            sim.setCommandTimer(st_->idleMs + lineMs(sim, 1));
            return false;
        }
        data_.push_back(b);
        // Another byte means the block did not end at the zero sum after all, so the earlier match
        // no longer counts.
        pendingOk_ = false;
        sim.setCommandTimer(st_->idleMs);
        if (data_.size() < need_)
            return false;
        // With a length field of 3 the first test comes at five bytes: data 01 02 03 and sum 06 00
        // give n = 3 and match.
        size_t n = need_ - 2;
        uint16_t got = static_cast<uint16_t>(data_[n] | data_[n + 1] << 8);
        if (got == sum16(data_.data(), n)) {
            if (n > 0) {
                finish(sim, n, true);
                return true;
            }
            // An empty block, or 64 KB of data whose first two bytes are 0: the line decides.
            pendingOk_ = true;
        } else {
            failedCheck_ = true;
        }
        // Tries again 64 KB further on, with the supposed sum bytes now counted as data: a length
        // field of 0x0100 is tested at 0x102 bytes, then at 0x10102.
        need_ += 0x10000;
        return false;
    }

    bool timeout(Simulator& sim) override
    {
        // The order matters: a zero sum still standing means a good empty block, an earlier
        // mismatch means a bad sum, and otherwise the data stopped before a test was reached or
        // after a zero sum was overtaken by more bytes.
        if (pendingOk_)
            finish(sim, 0, true);
        else if (failedCheck_)
            finish(sim, 0, false);
        else
            sim.note("write memory abandoned after " + std::to_string(header_.size() + data_.size()) + " bytes");
        return true;
    }

private:
    // Stores the first n bytes of data_, records the block and answers. Sum bytes may follow the
    // data in data_, so n and not its size is the length to use. From timeout() n is 0, for the
    // empty block and the wrong sum alike.
    void finish(Simulator& sim, size_t n, bool sumOk)
    {
        int64_t base = regionBase(select_);
        uint8_t status = sumOk && base != -2 ? RESULT_OK : RESULT_TRANSFER_FAILED;
        if (!sumOk)
            sim.note("wrong sum");
        else if (base == -2)
            sim.note("no such memory");
        // The forced value replaces the status before anything is stored, so a forced failure also
        // leaves the memory unchanged.
        uint32_t forced = 0;
        if (st_->faults.writeStatus.take(&forced)) {
            status = static_cast<uint8_t>(forced);
            sim.note("status " + std::to_string(status) + " forced");
        }
        if (status == RESULT_OK) {
            ProgrammerRam& ram = sim.state().ram;
            if (base == -1) {
                // Bytes that would fall past the end of the algorithm memory are dropped, but
                // algorithmWritten below still gets the full length.
                for (size_t i = 0; i < n && address_ + i < ram.algorithm.size(); ++i)
                    ram.algorithm[address_ + i] = data_[i];
                algorithmWritten(sim, address_, data_.data(), n);
            } else {
                ram.writeData(static_cast<uint32_t>(base + address_), data_.data(), n);
            }
        }
        // Recorded before the answer, so that a block whose status is withheld still shows up in
        // the list.
        st_->writes.push_back({select_, address_, static_cast<uint32_t>(n), status});
        if (st_->faults.noStatus.take()) {
            sim.note("status withheld");
            return;
        }
        sim.reply({status});
        // Only a stored algorithm block gets this second acknowledgement; a negative
        // algorithmReadyMs turns it off.
        if (status == RESULT_OK && base == -1 && st_->algorithmReadyMs >= 0)
            sim.replyAfterPrevious({REPLY_ACK}, static_cast<uint32_t>(st_->algorithmReadyMs));
    }

    std::shared_ptr<TransferState> st_;
    std::vector<uint8_t> header_;
    uint8_t select_ = 0;
    uint16_t address_ = 0;
    uint32_t length_ = 0;
    size_t need_ = 0;
    std::vector<uint8_t> data_;  // data and sum bytes as they came
    bool pendingOk_ = false;
    bool failedCheck_ = false;
};

// ---- CMD_READ_MEMORY ----

class ReadMemory : public Command {
public:
    // Needs nothing but the five-byte header; the whole answer is built and sent when the fifth
    // byte arrives. It is one acknowledgement, the data and a two-byte sum, so length + 3 bytes.
    explicit ReadMemory(std::shared_ptr<TransferState> st) : st_(std::move(st)) {}

    bool begin(Simulator& sim) override
    {
        sim.setCommandTimer(st_->idleMs);
        return false;
    }

    bool byte(Simulator& sim, uint8_t b) override
    {
        header_.push_back(b);
        sim.setCommandTimer(st_->idleMs);
        if (header_.size() < 5)
            return false;
        uint8_t select = header_[0];
        // Kept in 32 bits so that address + i does not wrap at 64 KB but runs on into the next
        // bank.
        uint32_t address = static_cast<uint32_t>(header_[1] | header_[2] << 8);
        uint32_t length = static_cast<uint32_t>(header_[3] | header_[4] << 8);
        const ProgrammerRam& ram = sim.state().ram;
        int64_t base = regionBase(select);
        std::vector<uint8_t> reply{REPLY_ACK};
        uint16_t sum = 0;
        for (uint32_t i = 0; i < length; ++i) {
            // The fill value stands for whatever has no storage behind it: an unknown select, or
            // an address past the end of the algorithm memory. Such a read is still answered in
            // full, with a matching sum.
            uint8_t v = ProgrammerRam::FILL;
            if (base == -1) {
                if (address + i < ram.algorithm.size())
                    v = ram.algorithm[address + i];
            } else if (base >= 0) {
                v = ram.dataAt(static_cast<uint32_t>(base + address + i));
            }
            reply.push_back(v);
            sum = static_cast<uint16_t>(sum + v);
        }
        if (st_->faults.readSum.take()) {
            // The sum is spoilt after it was computed, so the data bytes themselves stay correct.
            sum = static_cast<uint16_t>(sum + 1);
            sim.note("wrong sum");
        }
        reply.push_back(static_cast<uint8_t>(sum & 0xFF));
        reply.push_back(static_cast<uint8_t>(sum >> 8));
        sim.note("read memory select " + std::to_string(select) + " address " + std::to_string(address) +
                 " length " + std::to_string(length));
        sim.reply(reply);
        return true;
    }

    bool timeout(Simulator& sim) override
    {
        sim.note("read memory abandoned in its header");
        return true;
    }

private:
    std::shared_ptr<TransferState> st_;
    std::vector<uint8_t> header_;
};

// ---- CMD_WRITE_PRG and CMD_WRITE_JEDEC: streams that end when the PC falls quiet ----

class Stream : public Command {
public:
    // Serves both streams; jedec_ picks the opening and the ending. No byte value has a meaning
    // while data comes in, so byte() never finishes the command and only timeout() does.
    Stream(std::shared_ptr<TransferState> st, bool jedec) : st_(std::move(st)), jedec_(jedec) {}

    bool begin(Simulator& sim) override
    {
        if (!jedec_)
            sim.reply({REPLY_ACK});  // the JEDEC stream has no ready byte
        // Allows for the ready byte's time on the line; the JEDEC stream gets the same slightly
        // longer first pause.
        sim.setCommandTimer(st_->idleMs + lineMs(sim, 1));
        return false;
    }

    bool byte(Simulator& sim, uint8_t b) override
    {
        data_.push_back(static_cast<char>(b));
        sim.setCommandTimer(st_->idleMs);
        return false;
    }

    bool timeout(Simulator& sim) override
    {
        if (jedec_)
            endJedec(sim);
        else
            endProgramFile(sim);
        return true;
    }

private:
    // A forced status other than RESULT_OK leaves both the stored file and the RAM as they were.
    // Text that is not made of Intel records is still accepted; only the placing in RAM is left
    // out.
    void endProgramFile(Simulator& sim)
    {
        uint8_t status = RESULT_OK;
        uint32_t forced = 0;
        if (st_->faults.writeStatus.take(&forced))
            status = static_cast<uint8_t>(forced);
        if (status == RESULT_OK) {
            st_->programFile = data_;
            bool placed = loadIntelText(data_, sim.state().ram);
            sim.note("program file of " + std::to_string(data_.size()) + " characters" +
                     (placed ? ", records placed in RAM" : ""));
        } else {
            sim.note("program file refused with status " + std::to_string(status));
        }
        if (st_->faults.noStatus.take()) {
            sim.note("status withheld");
            return;
        }
        sim.reply({status});
    }

    void endJedec(Simulator& sim)
    {
        // Nothing arrived, so there is no answer, and no fault count is used up either.
        if (data_.empty()) {
            sim.note("JEDEC stream abandoned");
            return;
        }
        uint8_t status = RESULT_OK;
        JedecImage image;
        std::string why;
        if (static_cast<uint8_t>(data_[0]) != STX) {
            status = RESULT_TRANSFER_FAILED;
            sim.note("JEDEC stream without STX");
        } else {
            // Kept before decoding, so a refused stream can still be looked at; without STX the
            // one from an earlier download stays.
            st_->jedecStream = data_.substr(1);
            if (!decodeJedecStream(st_->jedecStream, image, why)) {
                status = RESULT_TRANSFER_FAILED;
                sim.note("JEDEC stream refused: " + why);
            }
        }
        uint32_t forced = 0;
        if (st_->faults.jedecStatus.take(&forced))
            status = static_cast<uint8_t>(forced);
        if (status == RESULT_OK) {
            // Replaces the held map only on success, so after a failed download the previous one
            // is still there for upload.
            st_->jedec = image;
            sim.note("fuse map of " + std::to_string(image.fuseCount) + " fuses");
        }
        if (st_->faults.noStatus.take()) {
            sim.note("status withheld");
            return;
        }
        // Both bytes go together at the end, as begin() sent no acknowledgement for this stream.
        sim.reply({REPLY_ACK, status});
    }

    std::shared_ptr<TransferState> st_;
    bool jedec_;
    std::string data_;
};

// ---- CMD_READ_JEDEC ----

class ReadJedec : public Command {
public:
    // Sends one field at a time and waits for the PC's answer before the next. The fields are
    // fixed in begin(), so a change to the shared map does not alter an upload under way.
    explicit ReadJedec(std::shared_ptr<TransferState> st) : st_(std::move(st)) {}

    bool begin(Simulator& sim) override
    {
        fields_ = st_->uploadFields.empty() ? jedecUploadFields(st_->jedec, st_->fusesPerField) : st_->uploadFields;
        // sendField() stops at a field of ETX alone, so one is added when the last field is
        // something else. This keeps index_ inside fields_.
        if (fields_.empty() || fields_.back() != std::string(1, static_cast<char>(ETX)))
            fields_.push_back(std::string(1, static_cast<char>(ETX)));
        st_->fieldsAccepted = 0;
        st_->fieldsRejected = 0;
        sim.reply({REPLY_ACK});
        return sendField(sim);
    }

    bool byte(Simulator& sim, uint8_t b) override
    {
        if (b == CMD_ABORT) {
            sim.note("abort");
            sim.abortOperation();
            return true;
        }
        if (b == FIELD_ACCEPT) {
            // Only an accepted field moves index_ on; after a rejection sendField() below sends
            // the same one again, without a limit on repeats.
            ++st_->fieldsAccepted;
            ++index_;
        } else if (b == FIELD_REJECT) {
            ++st_->fieldsRejected;
            sim.note("field " + std::to_string(index_) + " rejected, sent again");
        } else {
            sim.note("not an answer to a field: upload ended");
            return true;
        }
        return sendField(sim);
    }

    bool timeout(Simulator& sim) override
    {
        sim.note("no answer to a field: upload abandoned");
        return true;
    }

private:
    // True when the upload is complete (the ETX field went out).
    bool sendField(Simulator& sim)
    {
        const std::string& f = fields_[index_];
        // ETX goes out without a check byte and waits for no answer. It is tested before the
        // silence fault, which therefore cannot hold it back.
        if (f.size() == 1 && static_cast<uint8_t>(f[0]) == ETX) {
            sim.reply({ETX});
            return true;
        }
        // With silentAfterFields at 2, fields 0 and 1 go out and the silence starts at index 2.
        if (st_->faults.silentAfterFields >= 0 && index_ >= static_cast<size_t>(st_->faults.silentAfterFields)) {
            sim.note("upload falls silent");
            sim.setCommandTimer(0);
            return false;  // only an abort ends it now
        }
        std::vector<uint8_t> bytes(f.begin(), f.end());
        // The check byte is the sum of all characters of the field modulo 256: "L0*" gives 4C + 30
        // + 2A = A6.
        uint8_t check = 0;
        for (uint8_t c : bytes)
            check = static_cast<uint8_t>(check + c);
        uint32_t which = 0;
        CountedFault& bad = st_->faults.badCheck;
        // take() uses up a count, so it must come last, once the field number matches. With times
        // at 1 the field is wrong once and correct when sent again after a rejection.
        if (bad.times != 0 && bad.value == index_ && bad.take(&which)) {
            check = static_cast<uint8_t>(check + 1);
            sim.note("field " + std::to_string(index_) + " with a wrong check byte");
        }
        bytes.push_back(check);
        sim.reply(bytes);
        // The field's time on the line plus one more byte, then two seconds for the PC. A field of
        // 64 fuses has 72 characters and a check byte, so at 9600 baud this is 78 + 2000 ms.
        sim.setCommandTimer(lineMs(sim, bytes.size() + 1) + 2000);
        return false;
    }

    std::shared_ptr<TransferState> st_;
    std::vector<std::string> fields_;
    size_t index_ = 0;
};

}  // namespace

// ---- fuse maps ----

std::vector<uint8_t> JedecImage::packed() const
{
    // Rounds up to whole bytes: 10 fuses need 2, fuse 9 is bit 1 of the second, and the unused
    // upper bits stay 0, so they add nothing to the sum.
    std::vector<uint8_t> out((fuses.size() + 7) / 8, 0);
    for (size_t i = 0; i < fuses.size(); ++i)
        if (fuses[i])
            out[i / 8] = static_cast<uint8_t>(out[i / 8] | 1u << (i % 8));
    return out;
}

uint16_t JedecImage::fuseSum() const
{
    std::vector<uint8_t> p = packed();
    return sum16(p.data(), p.size());
}

bool CountedFault::take(uint32_t* v)
{
    if (times == 0)
        return false;
    // A negative count is left alone and so applies until set() changes it.
    if (times > 0)
        --times;
    if (v)
        *v = value;
    return true;
}

std::vector<std::string> jedecUploadFields(const JedecImage& image, size_t fusesPerField)
{
    // With 0 the loop below would never advance.
    if (fusesPerField == 0)
        fusesPerField = 1;
    std::vector<std::string> fields;
    // An image that is not loaded gives an upload with QF0, no L fields and a zero checksum. A
    // loaded one must have fuseCount entries in fuses, as the loop indexes them unchecked.
    uint32_t n = image.loaded ? image.fuseCount : 0;
    fields.push_back(std::string(1, static_cast<char>(STX)) + "QF" + std::to_string(n) + "*");
    // 130 fuses at 64 a field make L00000, L00064 and a last field L00128 with two fuses.
    for (uint32_t first = 0; first < n; first += static_cast<uint32_t>(fusesPerField)) {
        char head[16];
        std::snprintf(head, sizeof head, "L%05u ", first);
        std::string f = head;
        for (uint32_t i = first; i < n && i < first + fusesPerField; ++i)
            f.push_back(image.fuses[i] ? '1' : '0');
        f.push_back('*');
        fields.push_back(f);
    }
    char c[16];
    // Computed from the fuses, not taken from the checksum the download carried.
    std::snprintf(c, sizeof c, "C%04X*", image.loaded ? image.fuseSum() : 0u);
    fields.push_back(c);
    fields.push_back(std::string(1, static_cast<char>(ETX)));
    return fields;
}

// Walks through a mix of text lines and raw fuse bytes. The fuses are unpacked only after the
// whole stream is read, since the count, the default and the checksum come from separate fields.
// On failure image.loaded stays false.
bool decodeJedecStream(const std::string& s, JedecImage& image, std::string& why)
{
    image = JedecImage{};
    bool haveCount = false;
    uint32_t count = 0;
    uint8_t defaultFuse = 0;
    bool fusesSeen = false;
    std::string fuseBytes;
    size_t pos = 0;
    while (pos < s.size()) {
        char c = s[pos];
        // Only the first fuse list is taken; a later line starting with L falls through to the
        // text lines and is ignored.
        if (c == 'L' && !fusesSeen) {
            if (!haveCount) {
                why = "fuse list before the fuse count";
                return false;
            }
            ++pos;
            // Fuse bytes can have any value, including a line feed or '*', so they are taken by
            // count and not searched for an end. That is why QF must come first.
            size_t full = count / 8;
            if (s.size() - pos < full) {
                why = "fuse bytes cut short";
                return false;
            }
            fuseBytes = s.substr(pos, full);
            pos += full;
            fusesSeen = true;
            // The partly filled last byte comes only right before the '*' of a C line.
            if (count % 8 != 0 && pos + 1 < s.size() && s[pos + 1] == '*') {
                // With 20 fuses, two bytes were taken above and this third one holds fuses 16 to
                // 19 in its low four bits.
                fuseBytes.push_back(s[pos]);
                ++pos;
            }
            continue;
        }
        if (c == '*' && pos + 1 < s.size() && s[pos + 1] == 'C') {
            ++pos;  // the mark the PC puts before the C line
            continue;
        }
        // Anything else is a text line, ended by a line feed or the end of the stream; lines of
        // unknown kind are skipped.
        size_t lf = s.find('\n', pos);
        std::string line = s.substr(pos, lf == std::string::npos ? std::string::npos : lf - pos);
        pos = lf == std::string::npos ? s.size() : lf + 1;
        if (line.size() >= 2 && line[0] == 'Q' && line[1] == 'F') {
            size_t i = 2;
            uint64_t v = 0;
            // The bound on v ends the loop before a long row of digits can overflow, and the test
            // below then refuses the count. The largest accepted is 16777215.
            while (i < line.size() && line[i] >= '0' && line[i] <= '9' && v <= 0xFFFFFF)
                v = v * 10 + static_cast<uint64_t>(line[i++] - '0');
            if (i == 2 || v > 0xFFFFFF) {
                why = "unreadable fuse count";
                return false;
            }
            count = static_cast<uint32_t>(v);
            haveCount = true;
        } else if (line.size() >= 2 && line[0] == 'F' && (line[1] == '0' || line[1] == '1')) {
            defaultFuse = static_cast<uint8_t>(line[1] - '0');
        } else if (!line.empty() && line[0] == 'C') {
            uint32_t v = 0;
            if (!hexAt(line, 1, 4, v)) {
                why = "unreadable fuse checksum";
                return false;
            }
            image.hasChecksum = true;
            image.checksum = static_cast<uint16_t>(v);
        }
    }
    image.fuseCount = count;
    // The default value counts only when no fuse list came. With a list, fuses its bytes do not
    // cover are 0.
    image.fuses.assign(count, fusesSeen ? 0 : defaultFuse);
    // The first fuse is bit 0, so a byte 05 sets fuses 0 and 2 of its eight. The bound on count
    // drops the spare bits of the last byte.
    for (size_t i = 0; i < fuseBytes.size() * 8 && i < count; ++i)
        image.fuses[i] = static_cast<uint8_t>(static_cast<uint8_t>(fuseBytes[i / 8]) >> (i % 8) & 1);
    // A stream without a C line is accepted unchecked.
    if (image.hasChecksum && image.checksum != image.fuseSum()) {
        why = "fuse checksum " + hex2(image.checksum >> 8) + hex2(image.checksum) + " does not match the fuses";
        return false;
    }
    image.loaded = true;
    return true;
}

bool loadIntelText(const std::string& text, ProgrammerRam& ram)
{
    // Records are gathered here first and written only once the whole text has proved valid, so a
    // bad line near the end leaves the RAM unchanged.
    struct Piece {
        uint32_t address;
        std::vector<uint8_t> data;
    };
    std::vector<Piece> pieces;
    uint32_t base = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t lf = text.find('\n', pos);
        std::string line = text.substr(pos, lf == std::string::npos ? std::string::npos : lf - pos);
        pos = lf == std::string::npos ? text.size() : lf + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        uint32_t n, address, type, check;
        // Count, address and type stand at characters 1, 3 and 7, the data from 9 on, with the
        // check byte behind it. The tests run left to right and return on failure, so no unset
        // value is used.
        if (line[0] != ':' || !hexAt(line, 1, 2, n) || !hexAt(line, 3, 4, address) || !hexAt(line, 7, 2, type))
            return false;
        std::vector<uint8_t> data(n);
        uint32_t sum = n + (address >> 8) + (address & 0xFF) + type;
        for (uint32_t i = 0; i < n; ++i) {
            uint32_t b;
            if (!hexAt(line, 9 + 2 * i, 2, b))
                return false;
            data[i] = static_cast<uint8_t>(b);
            sum += b;
        }
        // All bytes of a record including the check add up to a multiple of 256: in :0100000041BE,
        // 01 + 41 + BE is 0x100.
        if (!hexAt(line, 9 + 2 * n, 2, check) || (sum + check) % 256 != 0)
            return false;
        // A type 2 record sets the base for the records after it: data 10 00 gives 0x1000 * 16 =
        // 0x10000, the start of bank 1. Type 1 places nothing and does not stop the reading, so
        // lines after it must be valid too.
        if (type == 0)
            pieces.push_back({base + address, std::move(data)});
        else if (type == 2 && n == 2)
            base = (static_cast<uint32_t>(data[0]) << 8 | data[1]) * 16;
        else if (type != 1)
            return false;
    }
    if (pieces.empty())
        return false;
    // Written in text order, so where records overlap the later one wins.
    for (const Piece& p : pieces)
        ram.writeData(p.address, p.data.data(), p.data.size());
    return true;
}

std::shared_ptr<TransferState> installTransferCommands(Simulator& sim)
{
    auto st = std::make_shared<TransferState>();
    // Each factory holds its own reference to the state and makes a new object when called, so
    // half-received input cannot leak into the next command while faults and records carry over.
    sim.registerCommand(CMD_WRITE_MEMORY, [st] { return std::make_unique<WriteMemory>(st); });
    sim.registerCommand(CMD_READ_MEMORY, [st] { return std::make_unique<ReadMemory>(st); });
    sim.registerCommand(CMD_WRITE_PRG, [st] { return std::make_unique<Stream>(st, false); });
    sim.registerCommand(CMD_WRITE_JEDEC, [st] { return std::make_unique<Stream>(st, true); });
    sim.registerCommand(CMD_READ_JEDEC, [st] { return std::make_unique<ReadJedec>(st); });
    // Answers with the last two bytes of bank 0, read when the command runs, so they reflect
    // whatever was last written there.
    sim.registerCommand(CMD_READ_PRG_TRAILER, 0, [](Simulator& s, const std::vector<uint8_t>&) {
        const ProgrammerRam& ram = s.state().ram;
        s.reply({REPLY_ACK, ram.bank0[0xFFFE], ram.bank0[0xFFFF]});
    });
    return st;
}

}  // namespace sim
