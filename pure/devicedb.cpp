// The device-database reader: a bounded streaming parser over the rules in pure/devicedb.h.
#include "pure/devicedb.h"

#include <cstdio>
#include <cstring>

// The tables the parser fills; app/globals.h shows them to the rest of the program.
char devFamily[DEVICE_DB_SLOTS][16];
char devName[DEVICE_DB_SLOTS][16];
char devAlgo[DEVICE_DB_SLOTS][10];
char devSize[DEVICE_DB_SLOTS][16];

namespace devicedb {

namespace {

constexpr int MAX_ENTRIES = DEVICE_DB_SLOTS - 1;  // the last slot is always the end mark
constexpr size_t FIELD_LIMIT[4] = {sizeof devFamily[0] - 1, sizeof devName[0] - 1,
                                   sizeof devAlgo[0] - 1, sizeof devSize[0] - 1};

// Reads the file as a stream of bytes, one line at a time, keeping only what fits the tables: memory
// and work stay bounded whatever the input holds (see the rules in devicedb.h).
class Parser {
public:
    bool full() const { return stored_ >= MAX_ENTRIES; }
    int stored() const { return stored_; }

    void feed(const char* data, size_t size)
    {
        for (size_t i = 0; i < size && !full(); ++i)
            put(data[i]);
    }

    void finish()
    {
        // A CR at the very end of the input is a line end without its line feed.
        pendingCR_ = false;
        if (!atStart_)
            endLine();
    }

private:
    void put(char c)
    {
        if (pendingCR_) {
            pendingCR_ = false;
            if (c == '\n') {
                endLine();
                return;
            }
            ordinary('\r');
        }
        if (c == '\n')
            endLine();
        else if (c == '\r')
            pendingCR_ = true;
        else
            ordinary(c);
    }

    void ordinary(char c)
    {
        if (comment_ || ended_)
            return;
        if (atStart_) {
            atStart_ = false;
            if (c == ';') {
                comment_ = true;
                return;
            }
        }
        if (c == '\0') {
            closeField();
            ended_ = true;
        } else if (c == ' ') {
            closeField();
        } else if (fields_ < 4) {
            if (!inField_) {
                inField_ = true;
                len_ = 0;
            }
            if (len_ < FIELD_LIMIT[fields_])
                field_[fields_][len_++] = c;
            else
                tooLong_ = true;
        }
        // Text after the fourth field is ignored.
    }

    void closeField()
    {
        if (!inField_)
            return;
        field_[fields_][len_] = '\0';
        inField_ = false;
        ++fields_;
    }

    void endLine()
    {
        closeField();
        if (!comment_ && fields_ >= 4 && !tooLong_ && !full()) {
            memcpy(devFamily[stored_], field_[0], sizeof devFamily[0]);
            memcpy(devName[stored_], field_[1], sizeof devName[0]);
            memcpy(devAlgo[stored_], field_[2], sizeof devAlgo[0]);
            memcpy(devSize[stored_], field_[3], sizeof devSize[0]);
            ++stored_;
        }
        atStart_ = true;
        comment_ = ended_ = inField_ = tooLong_ = false;
        fields_ = 0;
        len_ = 0;
        memset(field_, 0, sizeof field_);
    }

    int stored_ = 0;
    bool pendingCR_ = false;
    bool atStart_ = true;
    bool comment_ = false;
    bool ended_ = false;
    bool inField_ = false;
    bool tooLong_ = false;
    int fields_ = 0;
    size_t len_ = 0;
    char field_[4][16] = {};
};

const char emptyText[] = "";

}  // namespace

void clear()
{
    memset(devFamily, 0, sizeof devFamily);
    memset(devName, 0, sizeof devName);
    memset(devAlgo, 0, sizeof devAlgo);
    memset(devSize, 0, sizeof devSize);
}

int parse(const char* data, size_t size)
{
    clear();
    Parser parser;
    if (data != nullptr)
        parser.feed(data, size);
    parser.finish();
    return parser.stored();
}

int read(const char* path)
{
    if (path == nullptr)
        return 0;
    FILE* f = fopen(path, "rb");
    if (f == nullptr)
        return 0;
    clear();
    Parser parser;
    char chunk[4096];
    size_t n;
    while (!parser.full() && (n = fread(chunk, 1, sizeof chunk, f)) > 0)
        parser.feed(chunk, n);
    // A path that opens but cannot be read (a directory, an I/O error) counts as not read.
    bool failed = ferror(f) != 0;
    fclose(f);
    if (failed) {
        clear();
        return 0;
    }
    parser.finish();
    return 1;
}

int count()
{
    int i = 0;
    while (i < DEVICE_DB_SLOTS && devName[i][0] != '\0')
        ++i;
    return i;
}

int indexOf(const char* name)
{
    int n = count();
    if (name == nullptr)
        return n;
    for (int i = 0; i < n; ++i)
        if (strncmp(devName[i], name, sizeof devName[i]) == 0)
            return i;
    return n;
}

const char* family(const char* name)
{
    int i = indexOf(name);
    return i < count() ? devFamily[i] : emptyText;
}

const char* algo(const char* name)
{
    int i = indexOf(name);
    return i < count() ? devAlgo[i] : emptyText;
}

const char* size(const char* name)
{
    int i = indexOf(name);
    return i < count() ? devSize[i] : emptyText;
}

}  // namespace devicedb
