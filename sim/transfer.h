// The memory transfers of the simulated programmer: memory blocks written and read (data RAM banks
// and algorithm memory), the program-file stream, the JEDEC stream with its fuse map, the program
// file's trailer and the JEDEC field upload. installTransferCommands registers the handlers on a
// simulator and returns the state they share; it lives as long as the handlers.
//
// What the wire leaves open, decided here as simply as it stays consistent:
// - A memory block is placed linearly from the start of the memory its select names (bank 0 at
//   0x00000, bank 1 at 0x10000, bank 2 at 0x20000), so a block longer than 64 KB runs on into the
//   next bank. Its header carries only 16 bits of length: when the sum does not match after that
//   many bytes and the PC keeps sending, the block is taken to be 64 KB longer, and so on; when the
//   PC falls quiet (idleMs) after a wrong sum, the answer is RESULT_TRANSFER_FAILED. A length field
//   of 0 whose two sum bytes are 0 waits idleMs for more data before it answers.
// - A transfer the PC stops in the middle (idleMs without a byte) is abandoned without an answer.
// - The program-file stream has no length: it ends when the PC falls quiet for idleMs. Its text is
//   kept as received; when it consists of Intel records (as files saved from RAM do), they are also
//   placed in data RAM, so that the program file can be read back.
// - The JEDEC stream ends the same way. The fuse count comes from its QF field; the fuse bytes
//   after 'L' are that many bits, the partly filled last byte only where a C line follows it. The
//   fuse checksum of the C line is checked against the fuse bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sim/simulator.h"

namespace sim {

// Status bytes of the write commands besides RESULT_OK.
constexpr uint8_t RESULT_TRANSFER_FAILED = 1;  // wrong sum, unknown memory, unreadable JEDEC stream

// A fuse map as the programmer holds it.
struct JedecImage {
    bool loaded = false;
    uint32_t fuseCount = 0;
    std::vector<uint8_t> fuses;  // one entry a fuse, 0 or 1, in fuse order
    bool hasChecksum = false;
    uint16_t checksum = 0;       // the C field's value

    // The fuses packed eight to a byte, first fuse in bit 0 (the form the stream carries).
    std::vector<uint8_t> packed() const;
    // The JEDEC fuse checksum: 16-bit sum of the packed bytes.
    uint16_t fuseSum() const;
};

// A fault that applies to the next `times` commands of its kind (-1: until cleared).
struct CountedFault {
    int times = 0;
    uint32_t value = 0;
    void set(uint32_t v, int n = 1)
    {
        value = v;
        times = n;
    }
    bool take(uint32_t* v = nullptr);
};

struct TransferFaults {
    CountedFault readSum;      // CMD_READ_MEMORY replies carry a sum off by one
    CountedFault writeStatus;  // CMD_WRITE_MEMORY and CMD_WRITE_PRG answer the status `value`
    CountedFault jedecStatus;  // CMD_WRITE_JEDEC answers the status `value`
    CountedFault noStatus;     // the write commands take their data but never answer a status
    CountedFault badCheck;     // the upload field numbered `value` (from 0) goes with a wrong check byte
    int silentAfterFields = -1;  // the JEDEC upload stops sending after this many fields (-1: never)
};

struct TransferState {
    // --- behaviour ---
    uint32_t idleMs = 80;           // a pause this long ends a stream or abandons a transfer
    int32_t algorithmReadyMs = 50;  // after an algorithm block: one REPLY_ACK this much later (-1 none)
    size_t fusesPerField = 64;      // fuses of one L field of the JEDEC upload
    // When not empty, the JEDEC upload sends these fields instead of the fuse map's (the last one
    // should be ETX alone).
    std::vector<std::string> uploadFields;
    TransferFaults faults;

    // --- what the programmer holds ---
    std::string programFile;  // the last program-file stream as received
    JedecImage jedec;

    // --- what arrived, for tests ---
    struct BlockWrite {
        uint8_t memorySelect;
        uint16_t address;      // as the header says
        uint32_t length;       // bytes of data received
        uint8_t status;        // the status answered
    };
    std::vector<BlockWrite> writes;
    std::string jedecStream;         // the bytes after STX of the last JEDEC download
    unsigned fieldsAccepted = 0;     // answers of the last JEDEC upload
    unsigned fieldsRejected = 0;
};

std::shared_ptr<TransferState> installTransferCommands(Simulator& sim);

// The fields of the JEDEC upload for an image: STX and the QF field, the L fields, the C field, and
// ETX alone as the last.
std::vector<std::string> jedecUploadFields(const JedecImage& image, size_t fusesPerField);
// Reads a JEDEC stream (the bytes after STX); false with a reason when it cannot be read.
bool decodeJedecStream(const std::string& stream, JedecImage& image, std::string& why);
// Places Intel records of a text in data RAM; false (and nothing placed) when the text holds a line
// that is not a valid Intel record, or no record at all.
bool loadIntelText(const std::string& text, ProgrammerRam& ram);

}  // namespace sim
