// The compiled resources of the two programs (built from sorvikw.rc and setup.rc). Each program
// installs its own at start: platform::res::setModule(&sorvikwResources()).
#pragma once

#include "platform/resource.h"

const platform::res::ResourceModule& sorvikwResources();
const platform::res::ResourceModule& setupResources();
