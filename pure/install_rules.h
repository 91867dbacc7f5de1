// Names and paths of the installation, as plain functions over texts: which found file is
// compressed, what name it is written under, which directory the installer installs from and how a
// typed destination is tidied. Kept free of windows and files so that every rule is tested alone.
#pragma once

#include <string>
#include <string_view>

// True when the found name ends in "_": the file is compressed and is expanded on the way.
bool isCompressedName(std::string_view found);

// The name a compressed file is written under. A known compressed extension (case ignored) gets the
// expanded spelling of the map; another extension gets the base name's last character in place of
// the "_"; without an extension the "_" is dropped. A name that is not compressed comes back as is.
std::string expandedName(std::string_view found);

// The directory of the installer's own path, without its trailing "/": "/media/disk/setup" gives
// "/media/disk"; a program in the root directory gives "" (so that dir + "/" + name is still right).
std::string sourceDirOf(std::string_view exePath);

// A typed destination with one trailing "/" removed (only one; an empty text stays empty).
std::string withoutTrailingSlash(std::string_view path);

// The default destination under a home directory: home + "/SORVIKW".
std::string defaultDestination(std::string_view home);
