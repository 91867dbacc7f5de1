// The device database: every device the program can program, with its family, the base name of its
// algorithm file and its data size. Read once from a text file into the four parallel tables of
// app/globals.h (devFamily, devName, devAlgo, devSize) and searched by device name.
//
// File format: one device per line, four fields separated by one or more spaces (a tab is no
// separator): family, device name, algorithm base name, size in bytes as decimal text. Text after the
// fourth field is ignored. A line whose very first character is ';' is a comment. Lines end in LF or
// CR LF. The tables hold at most 99 entries; the slot after the last entry is an empty end mark.
//
// Input outside that format is handled so that nothing is written past a table and no missing field
// is read:
//   - a line with fewer than four fields (an empty or blank line included) is skipped;
//   - a line whose family, device name or size is longer than 15 characters, or whose algorithm name
//     is longer than 9, is skipped whole: a cut name would select the wrong device or algorithm file,
//     and a cut size would be a different number;
//   - a line longer than 127 characters is judged by its fields like any other line; only its first
//     four fields matter, so a long trailing comment costs nothing, and a field is never cut at the
//     127th character;
//   - once 99 entries are held, the rest of the file is ignored;
//   - a NUL byte ends the text of its line (the rest of that line is ignored), as it would end a C text;
//   - a CR directly before the line feed, or at the very end of the file, belongs to the line end; any
//     other CR is an ordinary character of its field.
#pragma once

#include <cstddef>

// The four parallel tables, read once at start-up; entry i of each belongs to the same device. The
// first entry with an empty device name ends the tables.
constexpr int DEVICE_DB_SLOTS = 100;  // at most 99 entries and the end mark
extern char devFamily[DEVICE_DB_SLOTS][16];
extern char devName[DEVICE_DB_SLOTS][16];
extern char devAlgo[DEVICE_DB_SLOTS][10];
extern char devSize[DEVICE_DB_SLOTS][16];

namespace devicedb {

// Reads the database file at path into the tables, replacing what they held. 1 when the file was
// opened and read; 0 when it does not open or a read error occurs (the tables are then empty).
int read(const char* path);

// Parses a database held in memory into the tables, replacing what they held. Returns the number of
// entries stored.
int parse(const char* data, size_t size);

// Empties the tables.
void clear();

// Lookups by device name: case-sensitive, over the whole name, first entry wins. Each returns the
// entry's text, or a static empty text when no entry has that name (or name is null).
const char* family(const char* name);
const char* algo(const char* name);
const char* size(const char* name);

// Index of the first entry named name; count() when there is none.
int indexOf(const char* name);
// Number of entries before the end mark.
int count();

}  // namespace devicedb
