// What the main screen's value fields show for the job state, decided without any window: the
// frame's drawDeviceArea writes these texts into the fields in this order.
#pragma once

#include "pure/resultmap.h"

struct Profile;

// The state the device area shows besides the job record.
struct DeviceAreaState {
    const Profile* job;
    const char* deviceFamily;  // the database family of job->device ("" when unknown)
    const char* algoVersion;
    const char* adapterName;
    int handlerMode;
};

struct DeviceAreaField {
    int id;  // control id on the main screen
    char text[MSG_TEXT_SIZE];
};

// Number of fields the device area writes.
constexpr int DEVICE_AREA_FIELDS = 14;

// Fills out[] with the fields in drawing order: device, design file, pass, fail, the option row
// (label, value, colon), algorithm version, adapter, the two checksums, the handler row (label,
// value, colon). A blank field is a single space. Returns DEVICE_AREA_FIELDS.
int deviceAreaFields(const DeviceAreaState& state, MsgSource msg, DeviceAreaField (&out)[DEVICE_AREA_FIELDS]);
