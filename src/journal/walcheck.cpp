/*
 * Reads a write-ahead log whole and follows its checksum chain as recovery would, from the header
 * through one frame after another. The chain ends at the first frame that does not fit; from there
 * on, that frame included, those with the header's salts are counted as lost. A result of 0 also
 * covers a file that cannot be opened or has no valid header.
 */
#include "journal/walcheck.h"

#include <QFile>
#include <QtEndian>

namespace uac {

namespace {

// The layout of SQLite's write-ahead log, as its file format lays it down.
constexpr qsizetype headerSize = 32;
constexpr qsizetype frameHeaderSize = 24;
constexpr quint32 magicLittle = 0x377f0682; // checksums over little-endian words
constexpr quint32 magicBig = 0x377f0683; // over big-endian words

struct Checksum
{
    quint32 first = 0;
    quint32 second = 0;
};

// SQLite's running checksum over `size` bytes (a multiple of 8), from `sum` on.
Checksum checksum(const uchar *bytes, qsizetype size, bool bigEndian, Checksum sum)
{
    // Each half feeds the other, so order matters: words 1, 2 from zero give 1 and 3, and words 3,
    // 4 then give 7 and 14. Overflow wraps modulo 2^32, as the format expects.
    for (qsizetype i = 0; i + 8 <= size; i += 8) {
        const quint32 a = bigEndian ? qFromBigEndian<quint32>(bytes + i)
                                    : qFromLittleEndian<quint32>(bytes + i);
        const quint32 b = bigEndian ? qFromBigEndian<quint32>(bytes + i + 4)
                                    : qFromLittleEndian<quint32>(bytes + i + 4);
        sum.first += a + sum.second;
        sum.second += b + sum.first;
    }
    return sum;
}

quint32 word(const uchar *bytes, qsizetype at)
{
    // Header fields are big-endian whatever the magic number says; that choice concerns only the
    // words being summed.
    return qFromBigEndian<quint32>(bytes + at);
}

} // namespace

qint64 pagesLostInLog(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray log = file.readAll();
    const auto *bytes = reinterpret_cast<const uchar *>(log.constData());
    if (log.size() < headerSize)
        return 0;
    const quint32 magic = word(bytes, 0);
    const quint32 pageSize = word(bytes, 8);
    // A power of two shares no bit with its predecessor: 4096 & 4095 is 0.
    if ((magic != magicLittle && magic != magicBig) || pageSize < 512 || pageSize > 65536
        || (pageSize & (pageSize - 1)) != 0)
        return 0;
    const bool bigEndian = magic == magicBig;
    const quint32 salt1 = word(bytes, 16);
    const quint32 salt2 = word(bytes, 20);
    // The header's sum, over the 24 bytes before its stored checksum, is also the start value for
    // the first frame.
    Checksum sum = checksum(bytes, 24, bigEndian, Checksum {});
    if (sum.first != word(bytes, 24) || sum.second != word(bytes, 28))
        return 0; // a header SQLite ignores: nothing of the log was ever taken as written
    const qsizetype frameSize = frameHeaderSize + qsizetype(pageSize);
    bool broken = false;
    qint64 lost = 0;
    // With 4096-byte pages a frame takes 4120 bytes; an incomplete one at the end is not looked
    // at.
    for (qsizetype at = headerSize; at + frameSize <= log.size(); at += frameSize) {
        // SQLite changes the salts when it starts the log over, so older frames behind the new
        // ones are told apart by them.
        const bool thisRound = word(bytes, at + 8) == salt1 && word(bytes, at + 12) == salt2;
        if (!broken) {
            // The sum covers the first 8 bytes of the frame header and the page, leaving out the
            // salts and the stored checksum.
            Checksum next = checksum(bytes + at, 8, bigEndian, sum);
            next = checksum(bytes + at + frameHeaderSize, qsizetype(pageSize), bigEndian, next);
            broken = !thisRound || word(bytes, at) == 0 || next.first != word(bytes, at + 16)
                || next.second != word(bytes, at + 20);
            if (!broken) {
                // The sum moves on over good frames only. After a break no later frame can be
                // verified, so just the salts are compared.
                sum = next;
                continue;
            }
        }
        if (thisRound)
            ++lost;
    }
    return lost;
}

} // namespace uac
