// Expansion of SZDD files made by the distribution's compressor: every size comes back equal to its
// original, and a file that is cut, not SZDD, or whose header lies about its size fails without
// writing past the size it claims.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <string>

#include "platform/lzexpand.h"
#include "support/szdd_helpers.h"

namespace {

class SzddExpansion : public testing::Test {
protected:
    void SetUp() override
    {
        if (!testsupport::haveSzddCompressor())
            GTEST_SKIP() << "mscompress is not installed";
        ASSERT_TRUE(tmp.isValid());
    }

    QByteArray compress(const QByteArray& original)
    {
        QByteArray packed = testsupport::szddCompress(original, tmp.path());
        EXPECT_FALSE(packed.isEmpty());
        return packed;
    }

    static void write(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    // Expands compressed through the library into a fresh destination; returns LZCopy's result.
    long expand(const QByteArray& compressed, QByteArray* out = nullptr)
    {
        const QString src = tmp.filePath("packed.bi_");
        const QString dst = tmp.filePath("unpacked.bin");
        write(src, compressed);
        OFSTRUCT ofs, ofd;
        const int in = LZOpenFile(src.toLocal8Bit().constData(), &ofs, OF_READ);
        const int outHandle = LZOpenFile(dst.toLocal8Bit().constData(), &ofd, OF_CREATE);
        EXPECT_GE(in, 0);
        EXPECT_GE(outHandle, 0);
        const long size = LZCopy(in, outHandle);
        LZClose(in);
        LZClose(outHandle);
        if (out) {
            QFile f(dst);
            EXPECT_TRUE(f.open(QIODevice::ReadOnly));
            *out = f.readAll();
        }
        return size;
    }

    static QByteArray sample(int size) { return testsupport::sampleBytes(size); }

    QTemporaryDir tmp;
};

TEST_F(SzddExpansion, EverySizeExpandsToItsOriginal)
{
    // The compressor garbles inputs under 16 bytes, so the tiny ones are written by hand: the header
    // (magic, 'A', missing character, length) and literal blocks.
    const QByteArray magic("SZDD\x88\xf0\x27\x33" "A\0", 10);
    QByteArray out;
    EXPECT_EQ(expand(magic + QByteArray("\0\0\0\0", 4), &out), 0);
    EXPECT_TRUE(out.isEmpty());
    EXPECT_EQ(expand(magic + QByteArray("\x02\0\0\0\x03" "AB", 7), &out), 2);
    EXPECT_EQ(out, QByteArray("AB"));

    for (int size : {16, 24, 4095, 4096, 4097, 70000, 200000}) {
        const QByteArray original = sample(size);
        EXPECT_EQ(expand(compress(original), &out), size) << size;
        EXPECT_TRUE(out == original) << size;
    }
}

TEST_F(SzddExpansion, DamagedFilesFail)
{
    const QByteArray original = sample(70000);
    const QByteArray good = compress(original);
    ASSERT_GT(good.size(), 14);

    QByteArray badMagic = good;
    badMagic[1] = 'Y';
    EXPECT_EQ(expand(badMagic), LZERROR_UNKNOWNALG);
    EXPECT_EQ(expand(original), LZERROR_UNKNOWNALG) << "a plain file under a compressed name";

    for (int cut : {0, 5, 13, 14, 100, static_cast<int>(good.size()) - 1})
        EXPECT_EQ(expand(good.left(cut)), LZERROR_READ) << "cut at " << cut;

    // A header that claims more than the data holds, or less: the second stops at the claim.
    auto withLength = [&](uint32_t length) {
        QByteArray b = good;
        for (int i = 0; i < 4; ++i)
            b[10 + i] = static_cast<char>(length >> (8 * i));
        return b;
    };
    EXPECT_EQ(expand(withLength(0xFFFFFFF0u)), LZERROR_READ);
    QByteArray out;
    EXPECT_EQ(expand(withLength(1000), &out), LZERROR_READ);
    EXPECT_LE(out.size(), 1000);
    EXPECT_EQ(expand(withLength(0), &out), LZERROR_READ);
    EXPECT_TRUE(out.isEmpty());
}

TEST_F(SzddExpansion, HandlesThatAreNotOpenAreRefused)
{
    OFSTRUCT of;
    EXPECT_EQ(LZOpenFile(tmp.filePath("missing.tx_").toLocal8Bit().constData(), &of, OF_READ), LZERROR_BADINHANDLE);
    EXPECT_NE(of.nErrCode, 0);
    const int dst = LZOpenFile(tmp.filePath("d").toLocal8Bit().constData(), &of, OF_CREATE);
    ASSERT_GE(dst, 0);
    EXPECT_EQ(LZCopy(-1, dst), LZERROR_BADINHANDLE);
    EXPECT_EQ(LZCopy(dst, -1), LZERROR_BADOUTHANDLE);
    LZClose(dst);
}

}  // namespace
