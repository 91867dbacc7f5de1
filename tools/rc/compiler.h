// The resource compiler: reads a resource script (.rc) with the headers and art files it names and
// builds the tables of a ResourceModule, then writes them out as a C++ source that fills the module
// at run time. Used by the sorvik-rc build tool and by the tests, which feed it scripts from memory.
#pragma once

#include "platform/resource.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace rc {

// Reads a whole file (bytes as they are); false when it cannot be read.
using FileReader = std::function<bool(const std::string& path, std::string& contents)>;

// Reads from the file system.
FileReader diskReader();

struct CompileResult {
    bool ok = false;
    std::string error;  // "file:line: message" when ok is false
    platform::res::ResourceModule module;
    std::vector<std::string> dependencies;  // every file read: the script, includes, bitmaps, icons
};

// Compiles the script at path. Include and art file names are relative to the file that names them.
CompileResult compile(const std::string& path, const FileReader& reader = diskReader());

// A C++ source that defines `const platform::res::ResourceModule& <name>Resources()`, building the
// module once on first use. header is the include that declares the function.
std::string emitCpp(const platform::res::ResourceModule& module, const std::string& name,
                    const std::string& header);

// The numeric value of a standard window-system constant the compiler knows (WS_CHILD, BS_GROUPBOX,
// VK_F1, IDOK ...); false when the name is not one of them.
bool builtinConstant(const std::string& name, int64_t& value);

}  // namespace rc
