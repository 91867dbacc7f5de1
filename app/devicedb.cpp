// The frame's device-database members: thin calls of the reader (pure/devicedb.h).
#include "app/frame.h"
#include "pure/devicedb.h"

short TFrame::readDeviceDB(const char* path)
{
    return static_cast<short>(devicedb::read(path));
}

const char* TFrame::getDeviceFamily(const char* name)
{
    return devicedb::family(name);
}

const char* TFrame::getDeviceAlgo(const char* name)
{
    return devicedb::algo(name);
}

const char* TFrame::getDeviceSize(const char* name)
{
    return devicedb::size(name);
}

short TFrame::getDBSize()
{
    return static_cast<short>(devicedb::count());
}
