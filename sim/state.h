// What the simulated programmer holds between commands: its RAM, the socket with its device and
// adapter, and the part-handler mode. Plain data; the command handlers read and change it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/protocol.h"

namespace sim {

// Data RAM in three 64 KB banks (bank 0 at 0x00000, bank 1 at 0x10000, bank 2 from 0x20000) and
// the algorithm memory. Power-up contents are 0xFF, so a test never depends on stray values.
struct ProgrammerRam {
    static constexpr size_t BANK_SIZE = 0x10000;
    static constexpr size_t DATA_SIZE = 3 * BANK_SIZE;
    static constexpr size_t ALGORITHM_SIZE = 0x10000;
    static constexpr uint8_t FILL = 0xFF;

    std::vector<uint8_t> bank0 = std::vector<uint8_t>(BANK_SIZE, FILL);
    std::vector<uint8_t> bank1 = std::vector<uint8_t>(BANK_SIZE, FILL);
    std::vector<uint8_t> bank2 = std::vector<uint8_t>(BANK_SIZE, FILL);
    std::vector<uint8_t> algorithm = std::vector<uint8_t>(ALGORITHM_SIZE, FILL);

    // The memory a memory select names (MEM_ALGORITHM, MEM_BANK0 ...), nullptr for other values.
    std::vector<uint8_t>* select(uint8_t memorySelect);
    const std::vector<uint8_t>* select(uint8_t memorySelect) const;

    // Data RAM by absolute address 0 .. DATA_SIZE-1; reads outside give FILL, writes outside are
    // dropped (returns the number of bytes stored).
    uint8_t dataAt(uint32_t address) const;
    size_t writeData(uint32_t address, const uint8_t* data, size_t n);
    // Banks 0, 1, 2 back to back: the image that --ram writes.
    std::vector<uint8_t> dataImage() const;
    void clear();
};

// The device in the socket. `contents` is its memory; a device whose every byte equals
// `blankValue` is blank.
struct SocketDevice {
    bool present = true;
    std::vector<uint8_t> contents = std::vector<uint8_t>(0x20000, 0xFF);
    uint8_t blankValue = 0xFF;
    // For a CPLD its security (0 read and write secured, 1 write secured, 2 read secured,
    // 3 unsecured); for a serial PROM the state byte is its reset polarity.
    uint8_t security = 3;
    uint8_t resetPolarity = 0;  // 0 LOW, 1 HIGH
    bool serialProm = false;     // the state byte of the information record is the polarity
    uint32_t manufacturerCode = 0;
    uint32_t deviceCode = 0;
    std::array<char, 8> signature{'S', 'I', 'M', 'D', 'E', 'V', '0', '1'};

    bool isBlank() const;
    // Loads an image as the device's contents (the rest of the device stays as it was when the
    // image is shorter, so a short image makes a programmed device of the usual size).
    void load(const std::vector<uint8_t>& image);
    void erase();
    // The 17 bytes of the device-information record: state, manufacturer, device code,
    // signature (numbers least significant byte first).
    std::array<uint8_t, 17> infoRecord() const;
};

// The gate-array configuration the programmer took last, as received.
struct GateArrayConfig {
    bool configured = false;     // a whole, well-formed configuration was taken and answered 0
    std::string name;            // the name its header carries
    std::vector<uint8_t> image;  // every byte of it
    unsigned loads = 0;          // configurations taken since power-up
};

// The algorithm file in algorithm memory, as its header describes it.
struct LoadedAlgorithm {
    bool loaded = false;
    std::string name;
    uint16_t address = 0;        // where in algorithm memory it went
    std::vector<uint8_t> image;
};

struct ProgrammerState {
    VersionRecord version;
    ProgrammerRam ram;
    SocketDevice socket;
    uint8_t adapterId = 1;
    bool handlerMode = false;
    // The part handler of handler mode: present, and how many parts it has binned.
    bool handlerPresent = true;
    unsigned handlerPassCount = 0;
    unsigned handlerFailCount = 0;
    GateArrayConfig gateArray;
    LoadedAlgorithm algorithmFile;
};

}  // namespace sim
