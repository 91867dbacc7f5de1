// Helpers shared by the design-file format tests: fixture and temp files, images from download
// plans, and running an outside tool.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "pure/records.h"

extern char** environ;

namespace formats_test {

inline std::string fixturePath(const std::string& name)
{
#ifdef SORVIK_SOURCE_DIR
    return std::string(SORVIK_SOURCE_DIR) + "/tests/unit/data/formats/" + name;
#else
    return "tests/unit/data/formats/" + name;
#endif
}

inline std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A fresh directory under the system temp directory, removed with its contents at the end.
class TempDir {
public:
    TempDir()
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "sorvik-formats-XXXXXX").string();
        std::vector<char> buf(tmpl.begin(), tmpl.end());
        buf.push_back('\0');
        if (mkdtemp(buf.data()))
            path_ = buf.data();
    }
    ~TempDir()
    {
        std::error_code ec;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    bool ok() const { return !path_.empty(); }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

inline std::vector<uint8_t> randomBytes(size_t n, uint32_t seed)
{
    std::mt19937 gen(seed);
    std::vector<uint8_t> v(n);
    for (auto& b : v)
        b = static_cast<uint8_t>(gen());
    return v;
}

inline std::vector<uint8_t> toBytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// Address -> byte of every block of a per-record plan, by absolute address; later records win.
inline std::map<uint32_t, uint8_t> imageOf(const formats::RecordPlan& plan)
{
    std::map<uint32_t, uint8_t> m;
    for (const auto& item : plan.items)
        for (size_t i = 0; i < item.block.data.size(); ++i)
            m[item.block.address + static_cast<uint32_t>(i)] = item.block.data[i];
    return m;
}

inline std::map<uint32_t, uint8_t> imageOf(const std::vector<uint8_t>& data)
{
    std::map<uint32_t, uint8_t> m;
    for (size_t i = 0; i < data.size(); ++i)
        m[static_cast<uint32_t>(i)] = data[i];
    return m;
}

// Runs a program with arguments (no shell); the exit status, or -1 when it could not run.
inline int runProgram(const std::vector<std::string>& argv)
{
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) < 0)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

constexpr const char* SREC_CAT = "/usr/bin/srec_cat";
inline bool haveSrecCat() { return access(SREC_CAT, X_OK) == 0; }

}  // namespace formats_test
