// The socket of the simulated programmer as the device operations see it: the adapter, the device
// in the socket (ProgrammerState::socket: contents, blank or not, signature, reset polarity,
// security), what working on that device does (checksums, load into RAM, compare with RAM,
// erase, program, secure), the devices still to come, and the part handler with its bins.
//
// Choices the wire leaves open, made as simply as they stay consistent:
// - A device's size is the size of its contents. Its checksum is the 16-bit sum of its contents;
//   the checksum of RAM covers as many bytes of data RAM from address 0, so a master loaded into
//   RAM has the same checksum in both.
// - Verify compares data RAM from address 0 with the contents and reports the first address that
//   differs, with the device's four bytes from there as the data word (low byte first).
// - A series of devices is a queue of parts. The part handler puts the next part into the socket
//   when asked for one ('T'); a test without handler can do the same with insertNext. A part sent
//   to a bin leaves the socket empty.
// - An operation answers RESULT_NO_ADAPTER without an adapter, RESULT_NO_DEVICE with an empty
//   socket, and a result forced for its command byte before either. With requireSetup, a
//   programmer that has not taken a gate-array configuration and an algorithm answers
//   RESULT_INCOMPATIBLE_ALGORITHM to every operation (the PC sets a device up before it works on it).
// - The kind of device follows the algorithm: one whose name begins with the serial-PROM family's
//   prefix makes the state byte of the information record the reset polarity.
#pragma once

#include <cstddef>
#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "sim/state.h"

namespace sim {

// Result codes of the device operations besides those in sim/protocol.h.
constexpr uint8_t RESULT_INCOMPATIBLE_ALGORITHM = 8;
constexpr uint8_t RESULT_PROGRAM_FAILED_AT = 10;
constexpr uint8_t RESULT_VERIFY_FAILED_AT = 11;
constexpr uint8_t RESULT_BLANK_CANNOT_SECURE = 41;
constexpr uint8_t RESULT_ERASE_FAILED = 57;

// One device as it goes into the socket, with what goes wrong when it is worked on.
struct Part {
    SocketDevice device;
    int64_t programFailAt = -1;  // programming stops at this address with RESULT_PROGRAM_FAILED_AT
    bool eraseFails = false;     // erase answers RESULT_ERASE_FAILED and changes nothing
    std::string label;           // its name in the bins

    // Common parts: a blank device, and one programmed with a pattern (not blank).
    static Part blank(std::string label = {}, size_t size = 0x20000);
    static Part programmed(std::string label = {}, size_t size = 0x20000);
    // No device: the handler left the socket empty.
    static Part missing(std::string label = {});
};

class Socket {
public:
    // Works on the state's device, adapter and RAM; the state must outlive the socket.
    explicit Socket(ProgrammerState& state) : state_(state) {}

    // ---- the device in the socket ----
    SocketDevice& device() { return state_.socket; }
    const SocketDevice& device() const { return state_.socket; }
    bool present() const { return state_.socket.present; }
    // Puts a part into the socket (in place of whatever was there).
    void insert(const Part& part);
    // Takes the device out: the socket is empty.
    void remove();
    // The label of the part in the socket ("" for the device the simulator started with).
    const std::string& label() const { return current_.label; }

    // ---- the devices still to come ----
    void queue(Part part) { parts_.push_back(std::move(part)); }
    size_t queued() const { return parts_.size(); }
    // The next part into the socket: false when none was left (the socket is then empty).
    bool insertNext();

    // ---- the part handler ----
    bool handlerPresent = true;    // false: 'T' answers that no handler was found
    bool handlerSupported = true;  // false: the loaded algorithm has no handler mode ('E')
    struct Binned {
        std::string label;
        bool pass;
    };
    // The part in the socket goes to the pass or fail bin; the socket is empty afterwards.
    void bin(bool pass);
    const std::vector<Binned>& bins() const { return bins_; }
    // Labels of the parts in one bin, in the order they went there.
    std::vector<std::string> binned(bool pass) const;

    // ---- results on demand ----
    // The next `times` operations with this command byte answer `result` (-1 times: until cleared).
    void forceResult(uint8_t command, uint8_t result, int times = 1);
    void clearForcedResults() { forced_.clear(); }

    // ---- the set-up the operations need ----
    bool requireSetup = false;
    // A configuration and an algorithm have been taken.
    bool setUp() const { return state_.gateArray.configured && state_.algorithmFile.loaded; }
    // The information record of the device, its state byte as the loaded algorithm reads it.
    std::array<uint8_t, 17> infoRecord() const;

    // ---- what the operation commands use ----
    // The result an operation on the device starts from: a forced one, no adapter, no device, or 0.
    uint8_t socketResult(uint8_t command);
    uint16_t deviceChecksum() const;
    // The checksum of data RAM over the device's size.
    uint16_t ramChecksum() const;
    // Copies the contents into data RAM from address 0.
    void loadIntoRam();
    struct Difference {
        bool differs = false;
        uint32_t address = 0;
        uint32_t data = 0;  // the device's bytes from address on, low byte first
    };
    // The first address at which the contents differ from data RAM.
    Difference compareWithRam() const;
    // Erases the device: RESULT_OK, or RESULT_ERASE_FAILED for a part that fails.
    uint8_t erase();
    // Programs data RAM into the device: RESULT_OK, or RESULT_PROGRAM_FAILED_AT with the address
    // (the bytes before it are written).
    uint8_t program(uint32_t* failedAt);
    // The reset polarity is programmed LOW.
    void resetPolarityLow() { state_.socket.resetPolarity = 0; }
    // A security command ('@', 'Y', 'Z', '['): the security state it leaves, or
    // RESULT_BLANK_CANNOT_SECURE for a blank device.
    uint8_t secure(uint8_t command);

private:
    struct Forced {
        uint8_t result;
        int times;
    };
    ProgrammerState& state_;
    Part current_;  // the extras of the part in the socket (its device is state_.socket)
    std::deque<Part> parts_;
    std::vector<Binned> bins_;
    std::map<uint8_t, Forced> forced_;
};

}  // namespace sim
