#include "ZipArchive.h"

#include "documents/DocumentError.h"

#include <QFile>
#include <QXmlStreamReader>

#include <cstring>

#include <zip.h>

namespace {

// A sheet of 100 000 rows unpacks to some tens of megabytes.
constexpr quint64 LargestPart = 256ull * 1024 * 1024;
// Office XML packs ten to twenty times; a part that unpacks to this many
// times its packed size, and to more than a few megabytes, is a zip bomb.
constexpr quint64 LargestRatio = 200;
constexpr quint64 SmallestSuspectPart = 16ull * 1024 * 1024;
// The XML reader holds a text between tags whole: a real document's longest
// (a paragraph, an Excel cell) is a few ten thousand characters.
constexpr qint64 LongestTextBetweenTags = 4 * 1024 * 1024;

// More than a real document's part holds, or a small packed part that
// unpacks to far more than its size: a zip bomb.
bool outgrows(quint64 unpacked, quint64 packed)
{
    return unpacked > LargestPart || (unpacked > SmallestSuspectPart && unpacked > LargestRatio * packed);
}

QString megabytes(quint64 bytes)
{
    return QString::number(bytes / (1024 * 1024));
}

QString bombLine(const QString &name)
{
    return QStringLiteral("часть %1 распаковывается в %2 МБ и больше: это не обычный документ (похоже на «zip-бомбу»), файл не прочитан")
        .arg(name, megabytes(LargestPart));
}

// libzip's own reasons are in English; the user gets these.
QString zipErrorText(int error)
{
    switch (error) {
    case ZIP_ER_NOZIP:
    case ZIP_ER_INCONS:
    case ZIP_ER_EOF:
        return QStringLiteral("файл повреждён или это не документ Office");
    case ZIP_ER_NOENT:
    case ZIP_ER_OPEN:
        return QStringLiteral("файл не открывается");
    case ZIP_ER_READ:
    case ZIP_ER_SEEK:
        return QStringLiteral("файл не читается");
    case ZIP_ER_MEMORY:
        return QStringLiteral("не хватило памяти");
    case ZIP_ER_CRC:
    case ZIP_ER_ZLIB:
    case ZIP_ER_COMPNOTSUPP:
        return QStringLiteral("файл повреждён: часть не распаковывается");
    default:
        return QStringLiteral("файл повреждён или это не документ Office (ошибка архива %1)").arg(error);
    }
}

} // namespace

ZipPart::ZipPart(zip_file *file, const QString &name, quint64 packedSize, quint64 unpackedSize)
    : m_file(file)
    , m_name(name)
    , m_packedSize(packedSize)
    , m_unpackedSize(unpackedSize)
{
    open(QIODevice::ReadOnly);
}

ZipPart::~ZipPart()
{
    zip_fclose(m_file);
}

qint64 ZipPart::readData(char *data, qint64 maxSize)
{
    if (!m_failure.isEmpty())
        return -1;
    const zip_int64_t read = zip_fread(m_file, data, zip_uint64_t(maxSize));
    if (read < 0) {
        m_failure = QStringLiteral("%1 (часть %2)").arg(zipErrorText(zip_error_code_zip(zip_file_get_error(m_file))), m_name);
        return -1;
    }
    m_unpacked += quint64(read);
    if (outgrows(m_unpacked, m_packedSize)) {
        m_failure = bombLine(m_name);
        return -1;
    }
    for (const char *at = data, *end = data + read; at < end;) {
        const char *tag = static_cast<const char *>(std::memchr(at, '<', size_t(end - at)));
        if (!tag) {
            m_sinceTag += end - at;
            break;
        }
        m_sinceTag = 0;
        at = tag + 1;
    }
    if (m_sinceTag > LongestTextBetweenTags) {
        m_failure = QStringLiteral("в части %1 текст без разметки длиннее %2 МБ: это не обычный документ, файл не прочитан")
                        .arg(m_name, megabytes(LongestTextBetweenTags));
        return -1;
    }
    return read;
}

void ZipPart::throwIfBroken(const QXmlStreamReader &reader, const QString &brokenDocument) const
{
    if (!m_failure.isEmpty())
        throw DocumentError(m_failure);
    if (reader.hasError())
        throw DocumentError(QStringLiteral("%1: часть %2 не читается (строка %3)").arg(brokenDocument, m_name).arg(reader.lineNumber()));
}

ZipArchive::ZipArchive(const QString &path)
{
    int error = 0;
    m_archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!m_archive)
        throw DocumentError(zipErrorText(error));
}

ZipArchive::~ZipArchive()
{
    zip_discard(m_archive);
}

bool ZipArchive::contains(const QString &name) const
{
    return zip_name_locate(m_archive, name.toUtf8().constData(), 0) >= 0;
}

std::unique_ptr<ZipPart> ZipArchive::open(const QString &name) const
{
    const QByteArray encodedName = name.toUtf8();
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat(m_archive, encodedName.constData(), 0, &stat) != 0)
        throw DocumentError(QStringLiteral("в файле нет части %1: он повреждён").arg(name));
    if (stat.encryption_method != ZIP_EM_NONE)
        throw DocumentError(QStringLiteral("документ защищён паролем; снимите защиту и откройте его снова"));
    const bool sized = (stat.valid & ZIP_STAT_SIZE) && (stat.valid & ZIP_STAT_COMP_SIZE);
    if (!sized || outgrows(stat.size, stat.comp_size))
        throw DocumentError(bombLine(name));
    zip_file_t *file = zip_fopen(m_archive, encodedName.constData(), 0);
    if (!file)
        throw DocumentError(QStringLiteral("%1 (часть %2)").arg(zipErrorText(zip_error_code_zip(zip_get_error(m_archive))), name));
    return std::make_unique<ZipPart>(file, name, stat.comp_size, stat.size);
}
