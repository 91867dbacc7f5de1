// sorvikw: the programmer application. Its resources go in first; the program entry does the rest.
#include "app/app.h"
#include "platform/application.h"
#include "platform/resource.h"
#include "resources/modules.h"

int main(int argc, char** argv)
{
    platform::res::setModule(&sorvikwResources());
    return platform::runProgram(argc, argv, OwlMain);
}
