// Entry of the installer: its own resources, then the program under the platform's main.
#include "platform/application.h"
#include "resources/modules.h"
#include "setup/setup.h"

int main(int argc, char** argv)
{
    platform::res::setModule(&setupResources());
    return platform::runProgram(argc, argv, setupapp::OwlMain);
}
