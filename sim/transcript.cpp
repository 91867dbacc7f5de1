/*
 * Computes wire times and turns the recorded entries into byte lists or a printable table.
 * Everything works on the one entries_ vector in the order it was filled; nothing here sorts by
 * time. The table is built whole in memory by text(), and writeTo() only puts that string on disk.
 */
#include "sim/transcript.h"

#include <cstdio>

#include "sim/protocol.h"

namespace sim {

SimTime byteTime(int32_t rate)
{
    // A rate of zero would divide by zero and a negative one would become huge as unsigned, so
    // both give 0 ns.
    if (rate <= 0)
        return 0;
    return uint64_t(BITS_PER_BYTE) * 1000000000ull / uint64_t(rate);
}

void Transcript::noteLast(const std::string& note)
{
    // back() on an empty vector is undefined, so a note with no entry to hang on is dropped.
    if (entries_.empty())
        return;
    std::string& n = entries_.back().note;
    if (!n.empty())
        n += "; ";
    n += note;
}

void Transcript::event(SimTime at, const std::string& note)
{
    TranscriptEntry e;
    e.kind = TranscriptEntry::Event;
    e.start = e.end = at;
    e.note = note;
    entries_.push_back(std::move(e));
}

std::vector<uint8_t> Transcript::fromPc() const
{
    std::vector<uint8_t> out;
    for (const auto& e : entries_)
        if (e.kind == TranscriptEntry::FromPc)
            out.push_back(e.byte);
    return out;
}

std::vector<uint8_t> Transcript::toPc() const
{
    std::vector<uint8_t> out;
    for (const auto& e : entries_)
        if (e.kind == TranscriptEntry::ToPc)
            out.push_back(e.byte);
    return out;
}

std::string Transcript::text() const
{
    std::string out = "#     start ms       end ms  dir      byte    rate  notes\n";
    // Only the fixed columns pass through this buffer; notes are appended to the string directly,
    // so their length is not limited by it.
    char line[160];
    for (const auto& e : entries_) {
        if (e.kind == TranscriptEntry::Event) {
            std::snprintf(line, sizeof line, "%12.4f %12.4f  ---                    ", toMs(e.start), toMs(e.end));
            out += line;
        } else {
            const char* dir = e.kind == TranscriptEntry::FromPc ? "PC->SIM" : "SIM->PC";
            char c = (e.byte >= 0x20 && e.byte < 0x7F) ? static_cast<char>(e.byte) : '.';
            std::snprintf(line, sizeof line, "%12.4f %12.4f  %s  %02X '%c' %6ld  ", toMs(e.start), toMs(e.end), dir,
                          e.byte, c, static_cast<long>(e.rate));
            out += line;
            if (e.received < 0) {
                out += "not received";
            } else if (e.garbled()) {
                std::snprintf(line, sizeof line, "garbled, received as %02X", static_cast<unsigned>(e.received));
                out += line;
            }
            if (!e.note.empty() && (e.received < 0 || e.garbled()))
                out += "; ";
        }
        out += e.note;
        // Strips the column padding of entries without a note; it stops at the previous line's
        // newline, which is not a space.
        while (!out.empty() && out.back() == ' ')
            out.pop_back();
        out += '\n';
    }
    return out;
}

bool Transcript::writeTo(const std::string& path) const
{
    FILE* f = std::fopen(path.c_str(), "w");
    if (!f)
        return false;
    std::string t = text();
    bool ok = std::fwrite(t.data(), 1, t.size(), f) == t.size();
    // fclose comes first in the expression so that the file is closed even after a short write;
    // its result counts because buffered data may fail only then.
    ok = std::fclose(f) == 0 && ok;
    return ok;
}

}  // namespace sim
