// The frame's design-file format members: thin calls of the format logic (pure/formats.h,
// pure/records.h) with the selected device and the frame's abort flag. They show nothing; their
// callers choose the messages.
#include "app/frame.h"
#include "app/profile.h"
#include "pure/formats.h"
#include "pure/records.h"

namespace {

std::string pathText(const char* path)
{
    return path ? std::string(path) : std::string();
}

}  // namespace

short TFrame::getFileFormat(const char* path)
{
    return formats::getFileFormat(path ? path : "");
}

uint32_t TFrame::getFileLength(const char* path, short format)
{
    return formats::getFileLength(pathText(path), format, [this] { return abortFlag != 0; });
}

short TFrame::checkFileChecksum(const char* path)
{
    return static_cast<short>(formats::checkFileChecksum(pathText(path)));
}

short TFrame::isValidTek(const char* path)
{
    return static_cast<short>(
        formats::isValidTek(path ? path : "", formats::deviceSizeValue(getDeviceSize(profile.device))));
}

short TFrame::checkMcsRecord(const char* line)
{
    return static_cast<short>(formats::checkMcsRecord(line ? line : ""));
}

short TFrame::checkExoRecord(const char* line)
{
    return static_cast<short>(formats::checkExoRecord(line ? line : ""));
}

short TFrame::checkTekChecksum(const char* path, uint32_t* lineNumber)
{
    uint32_t line = 0;
    int ok = formats::checkTekChecksum(pathText(path), line);
    if (lineNumber)
        *lineNumber = line;
    return static_cast<short>(ok);
}
