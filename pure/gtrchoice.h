// Which gate-array configuration file a device takes. Most devices have a file of their own or fall
// back to their family's; a few devices load another file in a particular socket adapter, so the
// adapter must be asked first. Each rule is one table row (gtrchoice.cpp); the frame asks the
// programmer and the file system, this only decides.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace gtr {

// The adapter id the programmer reports with an empty socket.
constexpr uint8_t NO_ADAPTER = 0xFF;

// What the socket adapter means for a device's configuration file.
enum class AdapterVerdict {
    NotAsked,     // the device has no adapter-specific file: the adapter is not asked
    AskAgain,     // no adapter in the socket: the operator is to insert one, then ask again
    AdapterFile,  // the adapter has a file of its own for the device (AdapterChoice::file)
    OwnFile,      // any other adapter: the device's own file or its family's
};

struct AdapterChoice {
    AdapterVerdict verdict;
    const char* file;  // the file name for AdapterFile, else nullptr
};

// True when the device's file depends on the socket adapter (the name compared ignoring case).
bool asksAdapter(std::string_view device);

// The verdict for a device in the adapter with this id.
AdapterChoice adapterChoice(std::string_view device, uint8_t adapterId);

// The device's own file name: the device name and ".GTR", the name's case kept.
std::string deviceFile(std::string_view device);

// The family file of a device that has no file of its own (family compared ignoring case).
const char* familyFile(short isPld, std::string_view family);

}  // namespace gtr
