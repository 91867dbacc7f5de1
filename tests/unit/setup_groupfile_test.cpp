// The group file as the installer reads it back: crafted files for every way a header and name can
// be short, missing, misplaced or too long, read both from memory and from disk; and the file the
// desktop program manager writes reads back as the name it was given.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>
#include <string>
#include <vector>

#include "platform/progman.h"
#include "pure/group_rules.h"

namespace {

using Bytes = std::vector<unsigned char>;

// A 34-byte header with the name offset at byte 22, then the tail.
Bytes groupFile(unsigned offset, const std::string& tail, size_t headerSize = 34)
{
    Bytes b(headerSize, 0);
    // Both offset bytes, 22 and 23, must exist. A 33-byte header still gets its offset and is
    // short only by its last byte.
    if (headerSize > 23) {
        // Low byte first: offset 34 is stored as 0x22, 0x00.
        b[22] = static_cast<unsigned char>(offset & 0xFF);
        b[23] = static_cast<unsigned char>(offset >> 8);
    }
    b.insert(b.end(), tail.begin(), tail.end());
    return b;
}

struct GroupCase {
    const char* what;
    Bytes file;
    // Capacity of the caller's buffer with the closing NUL included, so a size of 3 leaves room
    // for "Gr".
    size_t nameSize;
    GroupFileStatus status;
    std::string name;
};

TEST(SetupGroupFile, ReadsTheNameWithinItsBounds)
{
    const std::string longName(300, 'G');
    // Only a file under 34 bytes is an error; an offset at or past the end gives Ok and an empty
    // name. Offset 4 lands on a zero header byte, so that name is empty too. The length 14 keeps
    // the embedded NUL: 9 letters, the NUL and "junk".
    const std::vector<GroupCase> cases = {
        {"name after the header", groupFile(34, std::string("Lab Group\0junk", 14)), 128, GroupFileStatus::Ok,
         "Lab Group"},
        {"name up to the end of the file", groupFile(34, "No NUL"), 128, GroupFileStatus::Ok, "No NUL"},
        {"name inside the header", groupFile(4, ""), 128, GroupFileStatus::Ok, ""},
        {"offset at the end", groupFile(34, ""), 128, GroupFileStatus::Ok, ""},
        {"offset past the end", groupFile(0xFFFF, "Lost"), 128, GroupFileStatus::Ok, ""},
        {"name longer than the buffer", groupFile(34, longName), 128, GroupFileStatus::Ok, longName.substr(0, 127)},
        {"a tiny buffer", groupFile(34, "Group"), 3, GroupFileStatus::Ok, "Gr"},
        {"header one byte short", groupFile(0, "", 33), 128, GroupFileStatus::ShortHeader, ""},
        {"empty file", Bytes{}, 128, GroupFileStatus::ShortHeader, ""},
    };
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const std::string path = tmp.filePath("SORVIK.GRP").toStdString();
    for (const GroupCase& c : cases) {
        // Filled with x so that a reader which leaves the buffer untouched or unterminated cannot
        // pass by luck, on the error cases as well.
        std::vector<char> name(c.nameSize, 'x');
        EXPECT_EQ(groupNameFromBytes(c.file.data(), c.file.size(), name.data(), name.size()), c.status) << c.what;
        EXPECT_EQ(std::string(name.data()), c.name) << c.what;

        // The temporary stream is closed at the end of this statement, so the bytes are on file
        // before readGroupName() opens it. Truncation removes the rest of a longer earlier case.
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(c.file.data()), static_cast<std::streamsize>(c.file.size()));
        // Wipes the name left by the in-memory read, which would otherwise hide a file read that
        // wrote nothing.
        std::fill(name.begin(), name.end(), 'x');
        EXPECT_EQ(readGroupName(path.c_str(), name.data(), name.size()), c.status) << c.what << " (file)";
        EXPECT_EQ(std::string(name.data()), c.name) << c.what << " (file)";
    }
    char name[128] = "x";
    EXPECT_EQ(readGroupName(tmp.filePath("NONE.GRP").toLocal8Bit().constData(), name, sizeof name),
              GroupFileStatus::CannotOpen);
    EXPECT_STREQ(name, "");
}

TEST(SetupGroupFile, WrittenGroupFilesReadBackAndSumToZero)
{
    for (const std::string group : {"Dovrel Sorvik Programmer", "", "Odd length"}) {
        const Bytes image = platform::dde::groupFileImage(group);
        char name[128];
        ASSERT_EQ(groupNameFromBytes(image.data(), image.size(), name, sizeof name), GroupFileStatus::Ok);
        EXPECT_EQ(std::string(name), group);
        // Four bytes are sure to exist: the Ok asserted above already requires a full 34-byte
        // header.
        EXPECT_EQ(std::string(image.begin(), image.begin() + 4), "PMCC");
        unsigned sum = 0;
        for (size_t i = 0; i + 1 < image.size(); i += 2)
            sum += image[i] | image[i + 1] << 8;
        // The image is summed as 16-bit words, low byte first, and only the low 16 bits of the
        // total have to be zero.
        EXPECT_EQ(sum & 0xFFFF, 0u) << group;
    }
}

}  // namespace
