// The job states the main screen's device area is checked against, with the rows it must show.
// One table for the rule's own test and for the frame's drawing of it (standard C++ only, so the
// rule's test needs nothing but the pure library).
#pragma once

#include <string>

struct DeviceAreaCase {
    const char* name;
    const char* family;    // profile.family ("" = no device selected)
    const char* device;    // profile.device
    const char* dbFamily;  // the database's family of the device
    short isPld;
    short resetPolarity;
    short secureOption;
    short handlerMode;
    // expected option row and handler row
    const char* optionLabel;
    const char* optionValue;
    const char* optionColon;
    const char* handlerLabel;
    const char* handlerValue;
    const char* handlerColon;
    bool checksumsShown;
    bool inDatabase;  // device and dbFamily are an entry of the program's SORVIK.DB (or no device)
};

inline const DeviceAreaCase DEVICE_AREA_CASES[] = {
    {"NothingSelected", "", "", "", 0, 2, 0, 0, " ", " ", " ", " ", " ", " ", false, true},
    // The empty family hides what the options still hold.
    {"NothingSelectedOptionsKept", "", "", "", 1, 0, 0x5B, 0, " ", " ", " ", " ", " ", " ", false, true},
    {"SpromPolarityNotChosen", "ZRSELK", "ZRS64", "ZRSELK", 0, 2, 0, 0, " ", " ", " ", " ", " ", " ", true, true},
    {"SpromLow", "ZRSELK", "ZRS64", "ZRSELK", 0, 0, 0, 0, "Reset Polarity", "LOW", ":", " ", " ", " ", true, true},
    {"SpromHigh", "ZRSELK", "ZRS64", "ZRSELK", 0, 1, 0, 0, "Reset Polarity", "HIGH", ":", " ", " ", " ", true, true},
    {"EpldSecured", "ZRBREM", "ZRBSML", "ZRBREM", 1, 2, 0x40, 0, "Device Secured", "YES", ":", " ", " ", " ", true,
     true},
    {"EpldNotSecured", "ZRBREM", "ZRBSML", "ZRBREM", 1, 2, 0, 0, "Device Secured", "NO", ":", " ", " ", " ", true,
     true},
    {"CpldReadWrite", "ZRCADW", "ZRCMID", "ZRCADW", 1, 2, 0x5B, 0, "Secured", "READ AND WRITE", ":", " ", " ", " ",
     true, true},
    {"CpldWrite", "ZRCADW", "ZRCMID", "ZRCADW", 1, 2, 0x59, 0, "Secured", "WRITE", ":", " ", " ", " ", true, true},
    {"CpldRead", "ZRCADW", "ZRCMID", "ZRCADW", 1, 2, 0x5A, 0, "Secured", "READ", ":", " ", " ", " ", true, true},
    {"CpldNone", "ZRCADW", "ZRCMID", "ZRCADW", 1, 2, 0, 0, "Secured", "NO", ":", " ", " ", " ", true, true},
    // The database family decides, ignoring case.
    {"CpldFamilyLowerCase", "ZRCADW", "DEV1", "zrcadw", 1, 2, 0x5A, 0, "Secured", "READ", ":", " ", " ", " ", true,
     false},
    {"CpldByDatabase", "ZRBREM", "ZRCMID", "ZRCADW", 1, 2, 0x5A, 0, "Secured", "READ", ":", " ", " ", " ", true, true},
    {"CpldOtherOption", "ZRCADW", "ZRCMID", "ZRCADW", 1, 2, 0x40, 0, "Secured", "YES", ":", " ", " ", " ", true,
     true},
    {"HandlerOnNoDevice", "", "", "", 0, 2, 0, 1, " ", " ", " ", "Handler Mode", "ON", ":", false, true},
    {"HandlerOnSprom", "ZRSELK", "ZRS64", "ZRSELK", 0, 0, 0, 1, "Reset Polarity", "LOW", ":", "Handler Mode", "ON",
     ":", true, true},
};

// The test name of a case.
inline std::string deviceAreaCaseName(const DeviceAreaCase& c) { return c.name; }
