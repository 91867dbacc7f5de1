// The file is read only as far as the name can reach: the header, then from the name's offset at
// most one buffer's worth, so a huge or hostile file costs no more than a proper one.
#include "pure/group_rules.h"

#include <cstdio>
#include <vector>

namespace {

constexpr size_t HEADER_SIZE = 34;
constexpr size_t NAME_OFFSET_AT = 22;

void copyName(const unsigned char* from, size_t available, char* name, size_t nameSize)
{
    size_t n = 0;
    while (n < available && from[n] != 0 && n + 1 < nameSize) {
        name[n] = static_cast<char>(from[n]);
        ++n;
    }
    name[n] = '\0';
}

size_t nameOffset(const unsigned char* header)
{
    return static_cast<size_t>(header[NAME_OFFSET_AT]) | static_cast<size_t>(header[NAME_OFFSET_AT + 1]) << 8;
}

}  // namespace

GroupFileStatus groupNameFromBytes(const unsigned char* data, size_t size, char* name, size_t nameSize)
{
    if (name == nullptr || nameSize == 0)
        return GroupFileStatus::CannotOpen;
    name[0] = '\0';
    if (data == nullptr || size < HEADER_SIZE)
        return GroupFileStatus::ShortHeader;
    const size_t offset = nameOffset(data);
    if (offset < size)
        copyName(data + offset, size - offset, name, nameSize);
    return GroupFileStatus::Ok;
}

GroupFileStatus readGroupName(const char* path, char* name, size_t nameSize)
{
    if (name == nullptr || nameSize == 0)
        return GroupFileStatus::CannotOpen;
    name[0] = '\0';
    std::FILE* f = path ? std::fopen(path, "rb") : nullptr;
    if (f == nullptr)
        return GroupFileStatus::CannotOpen;
    unsigned char header[HEADER_SIZE];
    if (std::fread(header, 1, HEADER_SIZE, f) != HEADER_SIZE) {
        std::fclose(f);
        return GroupFileStatus::ShortHeader;
    }
    std::vector<unsigned char> text(nameSize);
    size_t got = 0;
    if (std::fseek(f, static_cast<long>(nameOffset(header)), SEEK_SET) == 0)
        got = std::fread(text.data(), 1, nameSize - 1, f);
    std::fclose(f);
    copyName(text.data(), got, name, nameSize);
    return GroupFileStatus::Ok;
}
