#pragma once

#include <QIODevice>
#include <QString>

#include <memory>

struct zip;
struct zip_file;
class QXmlStreamReader;

// One part of an Office file as a stream, so a part is never held whole.
// Its cost is bounded: the unpacked bytes, how far they outgrow the packed
// ones (a zip bomb), and the length of a text between two tags, which the
// XML reader would otherwise gather into one string.
class ZipPart : public QIODevice
{
public:
    ZipPart(zip_file *file, const QString &name, quint64 packedSize, quint64 unpackedSize);
    ~ZipPart() override;

    qint64 unpackedSize() const { return qint64(m_unpackedSize); }
    bool isSequential() const override { return true; }
    // Raises DocumentError when the part stopped short (over a bound, or
    // damaged) or when the XML read from it is broken; the line for broken
    // XML begins with brokenDocument ("документ Word повреждён").
    void throwIfBroken(const QXmlStreamReader &reader, const QString &brokenDocument) const;

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    zip_file *m_file;
    QString m_name;
    quint64 m_packedSize;
    quint64 m_unpackedSize;
    quint64 m_unpacked = 0;
    qint64 m_sinceTag = 0;
    QString m_failure;
};

// The parts of an Office file, read through libzip: Debian's library handles
// every kind of zip Word and Excel write (deflate, zip64, data descriptors),
// which a hand-written reader would get wrong sooner or later.
class ZipArchive
{
public:
    // Raises DocumentError when the file is not a zip archive or cannot be read.
    explicit ZipArchive(const QString &path);
    ~ZipArchive();

    ZipArchive(const ZipArchive &) = delete;
    ZipArchive &operator=(const ZipArchive &) = delete;

    bool contains(const QString &name) const;
    // The entry as a stream; raises DocumentError when it is missing,
    // encrypted, or says it unpacks to more than a real document's part.
    std::unique_ptr<ZipPart> open(const QString &name) const;

private:
    zip *m_archive = nullptr;
};
