// sorvik-rc: compiles a resource script into a C++ source.
//   sorvik-rc <script.rc> -o <out.cpp> -n <name> [--header <include>] [-d <depfile>]
#include "tools/rc/compiler.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

namespace {

int usage()
{
    std::cerr << "usage: sorvik-rc <script.rc> -o <out.cpp> -n <name> [--header <include>] [-d <depfile>]\n";
    return 2;
}

bool writeFile(const std::string& path, const std::string& text)
{
    // Written beside the target and renamed, so a failed run never leaves half a source behind.
    std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        out << text;
        if (!out.flush())
            return false;
    }
    return std::rename(tmp.c_str(), path.c_str()) == 0;
}

std::string escapeDep(const std::string& path)
{
    std::string out;
    for (char c : path) {
        if (c == ' ' || c == '#')
            out += '\\';
        if (c == '$')
            out += '$';
        out += c;
    }
    return out;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string input, output, name, depfile, header = "resources/modules.h";
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= argc)
                return false;
            into = argv[++i];
            return true;
        };
        if (a == "-o") {
            if (!value(output))
                return usage();
        } else if (a == "-n") {
            if (!value(name))
                return usage();
        } else if (a == "-d") {
            if (!value(depfile))
                return usage();
        } else if (a == "--header") {
            if (!value(header))
                return usage();
        } else if (!a.empty() && a[0] == '-') {
            return usage();
        } else if (input.empty()) {
            input = a;
        } else {
            return usage();
        }
    }
    if (input.empty() || output.empty() || name.empty())
        return usage();

    rc::CompileResult r = rc::compile(input);
    if (!r.ok) {
        std::cerr << r.error << "\n";
        return 1;
    }
    if (!writeFile(output, rc::emitCpp(r.module, name, header))) {
        std::cerr << output << ": cannot write\n";
        return 1;
    }
    if (!depfile.empty()) {
        std::string deps = escapeDep(output) + ":";
        for (const std::string& d : r.dependencies)
            deps += " \\\n  " + escapeDep(d);
        deps += "\n";
        if (!writeFile(depfile, deps)) {
            std::cerr << depfile << ": cannot write\n";
            return 1;
        }
    }
    return 0;
}
