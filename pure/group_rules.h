// The program group's file as the installer reads it: a 34-byte header whose 16-bit word at byte 22
// (low byte first) is the offset of the group's name, which runs to a NUL or the end of the file.
// Only the header and the name are read, and never past the caller's buffer.
#pragma once

#include <cstddef>

enum class GroupFileStatus {
    Ok,           // the name was read (an offset at or past the end gives the empty name)
    CannotOpen,   // no such file, or it cannot be read
    ShortHeader,  // fewer than 34 bytes
};

// The name in the group file image data[size], copied into name[nameSize] and cut to nameSize - 1
// characters; name is "" unless the status is Ok.
GroupFileStatus groupNameFromBytes(const unsigned char* data, size_t size, char* name, size_t nameSize);

// The same for the file at path: reads the header, then the name from its offset.
GroupFileStatus readGroupName(const char* path, char* name, size_t nameSize);
