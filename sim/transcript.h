// Every byte that crossed the line in either direction, with its wire times and rate, and the
// simulator's own events (resets, rate changes, faults). Tests read it; sorvik-sim writes it out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace sim {

// Times on the simulator's time base, in nanoseconds, so that wire times at any rate stay exact
// enough (one byte at 9600 baud is 1041666 ns).
using SimTime = uint64_t;
constexpr SimTime NEVER = UINT64_MAX;
constexpr SimTime NS_PER_MS = 1000000;
constexpr SimTime fromMs(uint64_t ms) { return ms * NS_PER_MS; }
constexpr double toMs(SimTime t) { return static_cast<double>(t) / static_cast<double>(NS_PER_MS); }
// Whole milliseconds at or after t (the first millisecond tick that has seen t).
constexpr uint64_t ceilMs(SimTime t) { return t == NEVER ? UINT64_MAX : (t + NS_PER_MS - 1) / NS_PER_MS; }
// Time one byte (start bit, eight data bits, stop bit) takes on the wire at a rate.
SimTime byteTime(int32_t rate);

struct TranscriptEntry {
    enum Kind { FromPc, ToPc, Event };
    Kind kind = Event;
    SimTime start = 0;  // first edge of the start bit (== end for events)
    SimTime end = 0;    // end of the stop bit: when the receiver has the byte
    uint8_t byte = 0;   // as sent
    int received = -1;  // as the receiver saw it: differs when garbled, -1 when nobody received it
    int32_t rate = 0;   // the sender's rate
    std::string note;

    bool garbled() const { return received >= 0 && received != byte; }
};

class Transcript {
public:
    void add(TranscriptEntry e) { entries_.push_back(std::move(e)); }
    // Appends to the note of the last entry (the byte being handled).
    void noteLast(const std::string& note);
    void event(SimTime at, const std::string& note);
    void clear() { entries_.clear(); }

    const std::vector<TranscriptEntry>& entries() const { return entries_; }
    // The bytes the PC sent and the bytes the simulator sent, each as sent, in order.
    std::vector<uint8_t> fromPc() const;
    std::vector<uint8_t> toPc() const;
    // One line per entry: start and end in ms, direction, byte in hex, rate, notes.
    std::string text() const;
    bool writeTo(const std::string& path) const;

private:
    std::vector<TranscriptEntry> entries_;
};

}  // namespace sim
