// The one job record of the program: the type is pure data (pure/profile.h); the record itself is
// shared by every part of the frame, never by the pure rules, which take what they need as arguments.
#pragma once

#include "pure/profile.h"

extern Profile profile;
