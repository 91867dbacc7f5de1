/*
 * Turns bitmap and icon resources into Qt pixmaps and icons. A name or id is looked up in the
 * resource module and the bytes found are decoded; a missing resource, empty data or a failed
 * decode gives a null pixmap or icon instead of an error.
 */
#include "platform/bitmap.h"

#include "platform/resource.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

namespace platform {

namespace {

QByteArray toByteArray(const std::vector<uint8_t>& bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

}  // namespace

QPixmap pixmapFromBmp(const std::vector<uint8_t>& bytes)
{
    if (bytes.empty())
        return {};
    QImage image;
    if (!image.loadFromData(toByteArray(bytes), "BMP"))
        return {};
    return QPixmap::fromImage(image);
}

QIcon iconFromIco(const std::vector<uint8_t>& bytes)
{
    if (bytes.empty())
        return {};
    QByteArray data = toByteArray(bytes);
    // The buffer reads from data without copying it, so data must outlive both the buffer and the
    // reader.
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "ICO");
    QIcon icon;
    // An icon file holds several sizes and colour depths; QIcon picks the best for each use.
    for (int i = 0; i < reader.imageCount() || i == 0; ++i) {
        // The reader starts at the first image, so only later ones need a jump. Image 0 is tried
        // even when the count is 0, and a failure keeps the images already added.
        if (i > 0 && !reader.jumpToNextImage())
            break;
        QImage image = reader.read();
        if (image.isNull())
            break;
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

QPixmap loadBitmap(const std::string& name)
{
    const res::BinaryResource* r = res::module().bitmap(name);
    return r ? pixmapFromBmp(r->data) : QPixmap();
}

QPixmap loadBitmap(int id)
{
    return loadBitmap(res::idName(id));
}

QIcon loadIcon(const std::string& name)
{
    const res::BinaryResource* r = res::module().icon(name);
    return r ? iconFromIco(r->data) : QIcon();
}

}  // namespace platform

TBitmap::TBitmap(int resId) : pixmap_(platform::loadBitmap(resId)) {}

// A std::string cannot be built from a null pointer, so a null name is replaced first.
TBitmap::TBitmap(const char* resName) : pixmap_(platform::loadBitmap(std::string(resName ? resName : ""))) {}

TIcon::TIcon(const char* resName) : icon_(platform::loadIcon(std::string(resName ? resName : ""))) {}

QPixmap TIcon::pixmap(int size) const
{
    if (icon_.isNull())
        return {};
    // The pixmap may be smaller than the size asked for, as QIcon does not enlarge its images.
    return icon_.pixmap(size, size);
}
