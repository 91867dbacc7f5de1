// Bitmaps and icons of the resource module as Qt pixmaps and icons. The resource bytes are the
// .bmp and .ico files the scripts name; Qt reads both formats.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// A null pixmap or icon when the bytes are not a readable image.
QPixmap pixmapFromBmp(const std::vector<uint8_t>& bytes);
QIcon iconFromIco(const std::vector<uint8_t>& bytes);

// From the installed resource module, by name or numeric id; null when absent.
QPixmap loadBitmap(const std::string& name);
QPixmap loadBitmap(int id);
QIcon loadIcon(const std::string& name);

}  // namespace platform

// A bitmap resource, loaded once and owned (the logo, the control-bar glyphs).
class TBitmap {
public:
    explicit TBitmap(int resId);
    explicit TBitmap(const char* resName);
    explicit TBitmap(const QPixmap& pixmap) : pixmap_(pixmap) {}

    bool IsOK() const { return !pixmap_.isNull(); }
    int Width() const { return pixmap_.width(); }
    int Height() const { return pixmap_.height(); }
    const QPixmap& pixmap() const { return pixmap_; }

private:
    QPixmap pixmap_;
};

// An icon resource. Drawn at the standard icon size of 32 by 32 unless the file has only others.
class TIcon {
public:
    explicit TIcon(const char* resName);
    explicit TIcon(const QIcon& icon) : icon_(icon) {}

    bool IsOK() const { return !icon_.isNull(); }
    const QIcon& icon() const { return icon_; }
    // The image the icon file holds nearest to size x size.
    QPixmap pixmap(int size = 32) const;

private:
    QIcon icon_;
};
