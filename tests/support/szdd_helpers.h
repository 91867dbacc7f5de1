// Making SZDD files for tests with the distribution's own compressor (mscompress), so that the
// expansion is always checked against what the real tool writes.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

namespace testsupport {

inline bool haveSzddCompressor() { return !QStandardPaths::findExecutable("mscompress").isEmpty(); }

// The SZDD image of original, made in workDir; empty when the compressor failed.
inline QByteArray szddCompress(const QByteArray& original, const QString& workDir)
{
    const QString plain = workDir + "/szdd-work.bin";
    QFile::remove(plain + "_");
    {
        QFile f(plain);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return {};
        f.write(original);
    }
    QProcess p;
    p.start("mscompress", {plain});
    if (!p.waitForFinished(20000) || p.exitCode() != 0)
        return {};
    QFile f(plain + "_");
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QByteArray packed = f.readAll();
    f.close();
    QFile::remove(plain);
    QFile::remove(plain + "_");
    return packed;
}

// Text with repeats and noise, so the compressor uses both literals and back-references.
inline QByteArray sampleBytes(int size, uint32_t seed = 12345)
{
    QByteArray b;
    uint32_t x = seed;
    while (b.size() < size) {
        x = x * 1103515245u + 12345u;
        if (x % 3 == 0)
            b += "ZRBALG1 block " + QByteArray::number(b.size() % 977) + "\r\n";
        else
            b += static_cast<char>(x >> 24);
    }
    b.truncate(size);
    return b;
}

}  // namespace testsupport
