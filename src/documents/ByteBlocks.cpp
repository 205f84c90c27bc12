/*
 * Reads a descriptor in 64 KiB blocks, keeping the first block aside so a caller can inspect it
 * before consuming the stream. It also turns errno values into Russian text for DocumentError.
 */
#include "ByteBlocks.h"

#include "documents/DocumentError.h"

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qsizetype BlockSize = 64 * 1024;

} // namespace

QString systemErrorText(int error)
{
    switch (error) {
    case ENOENT:
        return QStringLiteral("файла нет");
    case EACCES:
    case EPERM:
        return QStringLiteral("нет прав на чтение");
    case EISDIR:
        return QStringLiteral("это папка, а не файл");
    case EBADF:
        return QStringLiteral("поток закрыт");
    case EIO:
        return QStringLiteral("ошибка ввода-вывода: диск или носитель не читается");
    case ENOMEM:
        return QStringLiteral("не хватило памяти");
    default:
        return QStringLiteral("ошибка %1").arg(error);
    }
}

ByteBlocks::ByteBlocks(int descriptor)
    : m_descriptor(descriptor)
{
    // Only a regular file has a size; for anything else, or when fstat fails, m_size stays 0.
    struct stat status{};
    if (::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode))
        m_size = status.st_size;
}

ByteBlocks::~ByteBlocks()
{
    if (m_descriptor != STDIN_FILENO)
        ::close(m_descriptor);
}

const QByteArray &ByteBlocks::first()
{
    if (!m_firstRead) {
        m_first = read();
        m_firstRead = true;
    }
    return m_first;
}

QByteArray ByteBlocks::next()
{
    if (!m_firstHandedOver) {
        m_firstHandedOver = true;
        first();
        // The first block is moved out, so it is handed over once; first() afterwards returns an
        // empty array.
        return std::exchange(m_first, {});
    }
    return read();
}

QByteArray ByteBlocks::read()
{
    QByteArray block(BlockSize, Qt::Uninitialized);
    ssize_t count;
    // A read interrupted by a signal is retried. A count of 0 is the end of input and yields an
    // empty block.
    do {
        count = ::read(m_descriptor, block.data(), size_t(block.size()));
    } while (count < 0 && errno == EINTR);
    if (count < 0)
        throw DocumentError(QStringLiteral("не читается: %1").arg(systemErrorText(errno)));
    block.truncate(count);
    m_bytesRead += count;
    return block;
}
