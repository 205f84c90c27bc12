#pragma once

#include <QByteArray>
#include <QString>

// A file or standard input read a block at a time, so memory holds one block
// whatever the size of the input. Raises DocumentError naming the reason in
// Russian when a read fails (a folder given as standard input, a closed
// descriptor, a disk error).
class ByteBlocks
{
public:
    // Takes the descriptor over and closes it, unless it is standard input.
    explicit ByteBlocks(int descriptor);
    ~ByteBlocks();

    ByteBlocks(const ByteBlocks &) = delete;
    ByteBlocks &operator=(const ByteBlocks &) = delete;

    // The first block, read now if it was not; next() hands it over again.
    const QByteArray &first();
    // The next block; empty at the end.
    QByteArray next();

    qint64 bytesRead() const { return m_bytesRead; }
    // The file's size; 0 for a pipe or a terminal.
    qint64 size() const { return m_size; }

private:
    QByteArray read();

    int m_descriptor;
    qint64 m_size = 0;
    qint64 m_bytesRead = 0;
    QByteArray m_first;
    bool m_firstRead = false;
    bool m_firstHandedOver = false;
};

// The reason of a failed open or read (an errno value), in words the user can act on.
QString systemErrorText(int error);
