// The rules of the design-file dialogs that need no window: which filter set and help topic a
// dialog gets, which format codes a device family accepts, what a chosen path leaves as the current
// design directory, and what counts as a reserved device name. The frame's dialog drivers call
// these with what they read from the job state and the file system.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace filerules {

// The three kinds of device family that the file rules tell apart.
enum class FamilyKind { SerialProm, Cpld, OtherPld };

// The kind of a family: isPld 0 is the serial PROM; among PLDs the CPLD family is told by its name,
// compared ignoring case.
FamilyKind familyKind(short isPld, std::string_view family);

// filterKind that asks for the profile filter.
constexpr int FILTER_PROFILES = 2;

// Message id of the filter string a dialog shows.
int filterMessageId(int filterKind, FamilyKind kind);

// Help topic of the dialog's Help button, chosen by the title's message id.
unsigned long helpContextOf(int titleId);

// True when a design file of this format code may go into a device of this kind.
bool formatFitsFamily(int16_t format, FamilyKind kind);

// The directory part of a chosen path without trailing separator; a file in the root directory
// gives "" (so that directory + "/" + name still names it). A bare name gives `unchanged`.
std::string directoryOf(std::string_view path, std::string_view unchanged);
// The name and extension of a chosen path, without directory.
std::string nameOf(std::string_view path);
// The path of a name in a design directory: directory, "/", name (the root's "" gives "/name").
std::string joinPath(std::string_view dir, std::string_view name);
// The directory to change to for a design directory: "/" for the root's "".
std::string workingDirectoryFor(std::string_view designDir);

// True when a status query succeeded (statResult 0) and reported a character device: the
// system's device names (/dev/null, a terminal) are no design files.
bool isReservedDevice(int statResult, unsigned mode);

}  // namespace filerules
