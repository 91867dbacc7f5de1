// Writing a file so that it is never left cut or empty: the new contents go to a file beside the
// old one, which replaces it by a rename only once every byte is on the disk. A program killed or a
// disk that fills up mid-write leaves the old file as it was (and no stray file after a failure).
#pragma once

#include <string>
#include <string_view>

class TReplaceFile {
public:
    TReplaceFile() = default;
    // Throws away what was written unless commit() succeeded.
    ~TReplaceFile();
    TReplaceFile(const TReplaceFile&) = delete;
    TReplaceFile& operator=(const TReplaceFile&) = delete;

    // Creates the new file beside path: true when it can be written.
    bool open(const std::string& path);
    // Appends bytes: false once any write has failed.
    bool write(std::string_view bytes);
    // Flushes to the disk and renames the new file over path: true when path now holds it all.
    bool commit();

private:
    void discard();

    std::string path_;
    std::string tempPath_;
    int fd_ = -1;
    bool failed_ = false;
};
