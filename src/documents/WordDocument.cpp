/*
 * Reads the text of a .docx out of its zip parts and hands it to a TextSink piece by piece, each
 * piece labelled with its place. readWordDocument reads the body part first, then the header,
 * footer, footnote, endnote and comment parts that partsBesideTheBody finds in the body's
 * relationships. A fresh StoryReader streams each part's XML and gathers a paragraph's runs, tabs
 * and breaks. It hands the paragraph on at its end, or early once it reaches LongestPiece,
 * numbering body paragraphs and notes as it goes. Reading stops as soon as the sink declines a
 * piece, and a damaged part surfaces through throwIfBroken as a DocumentError.
 */
#include "WordDocument.h"

#include "documents/DocumentError.h"
#include "documents/ZipArchive.h"

#include <QList>
#include <QXmlStreamReader>

#include <algorithm>

namespace {

const QString BodyPart = QStringLiteral("word/document.xml");
const QString RelationsPart = QStringLiteral("word/_rels/document.xml.rels");
const QString Broken = QStringLiteral("документ Word повреждён");

// What the places of a part's text are named after.
enum class Story { Body, Header, Footer, Footnote, Endnote, Comment };

// A part's path inside the archive, and the story its text is placed in.
struct StoryPart
{
    QString part;
    Story story;
};

// The parts beside the body, in the order a reader of the printed document meets them.
QList<StoryPart> partsBesideTheBody(const ZipArchive &archive)
{
    QList<StoryPart> parts;
    if (!archive.contains(RelationsPart))
        return parts;
    // Matched against the end of a relationship's Type, so "/footer" does not catch a footnotes
    // relationship.
    const QList<std::pair<QLatin1String, Story>> kinds{
        {QLatin1String("/header"), Story::Header},     {QLatin1String("/footer"), Story::Footer},
        {QLatin1String("/footnotes"), Story::Footnote}, {QLatin1String("/endnotes"), Story::Endnote},
        {QLatin1String("/comments"), Story::Comment},
    };
    const auto device = archive.open(RelationsPart);
    QXmlStreamReader reader(device.get());
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != u"Relationship")
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        // An external target points outside the package, so there is no part to read.
        if (attributes.value(QLatin1String("TargetMode")) == u"External")
            continue;
        const QString type = attributes.value(QLatin1String("Type")).toString();
        QString target = attributes.value(QLatin1String("Target")).toString();
        // A target starting with '/' is taken from the package root; any other is taken under
        // word/, so "header1.xml" becomes "word/header1.xml".
        target = target.startsWith(u'/') ? target.mid(1) : QStringLiteral("word/") + target;
        for (const auto &[suffix, story] : kinds) {
            // A relationship naming a part the archive lacks is passed over, so the later open
            // does not throw for it.
            if (type.endsWith(suffix) && archive.contains(target))
                parts.append({target, story});
        }
    }
    // Raised after the loop, so a damaged relations part is an error rather than a silently short
    // list.
    device->throwIfBroken(reader, Broken);
    // The sort follows the enum's order (headers, footers, footnotes, endnotes, comments), and
    // being stable it keeps each kind's parts in the order the relations list them.
    std::stable_sort(parts.begin(), parts.end(), [](const StoryPart &a, const StoryPart &b) { return a.story < b.story; });
    return parts;
}

bool isNote(Story story)
{
    return story == Story::Footnote || story == Story::Endnote || story == Story::Comment;
}

// Headers and footers are not numbered, so their place ignores number.
QString placeIn(Story story, qint64 number)
{
    switch (story) {
    case Story::Body:
        return QStringLiteral("абзац %1").arg(number);
    case Story::Header:
        return QStringLiteral("верхний колонтитул");
    case Story::Footer:
        return QStringLiteral("нижний колонтитул");
    case Story::Footnote:
        return QStringLiteral("сноска %1").arg(number);
    case Story::Endnote:
        return QStringLiteral("концевая сноска %1").arg(number);
    case Story::Comment:
        return QStringLiteral("примечание %1").arg(number);
    }
    // Reached only by a value outside the enum.
    return {};
}

// Text that must not be read as the document's own: the copy of a text box
// kept for old readers (mc:Fallback), where a tracked move came from, what
// was deleted.
bool isSkipped(QStringView name)
{
    return name == u"Fallback" || name == u"moveFrom" || name == u"del";
}

// Holds only the paragraph being gathered, the count that names its place, and how deeply
// paragraphs are nested.
class StoryReader
{
public:
    StoryReader(const StoryPart &part, const TextSink &sink)
        : m_story(part.story)
        , m_sink(sink)
    {
    }

    bool read(ZipPart &device)
    {
        QXmlStreamReader reader(&device);
        while (!reader.atEnd()) {
            const auto token = reader.readNext();
            const QStringView name = reader.name();
            if (token == QXmlStreamReader::StartElement) {
                if (isSkipped(name)) {
                    // Skipping the whole element also skips the paragraphs inside it, so their
                    // start and end tags never touch m_paragraphDepth.
                    reader.skipCurrentElement();
                } else if (isNote(m_story) && isNoteElement(name)) {
                    // Word's separator lines are notes of a type of their own, not numbered.
                    const QXmlStreamAttributes attributes = reader.attributes();
                    // Any attribute named "type" marks a separator. In a typical footnotes part,
                    // the separator and the continuation separator carry one, so the first real
                    // footnote makes m_number 1.
                    if (std::none_of(attributes.cbegin(), attributes.cend(), [](const auto &attribute) { return attribute.name() == u"type"; }))
                        ++m_number;
                } else if (name == u"p") {
                    ++m_paragraphDepth;
                } else if (name == u"t") {
                    // readElementText leaves the reader on the t's end tag, so that end tag never
                    // comes back as a token of this loop.
                    m_paragraph += reader.readElementText();
                } else if (name == u"tab") {
                    m_paragraph += QLatin1Char('\t');
                } else if (name == u"br" || name == u"cr") {
                    m_paragraph += QLatin1Char('\n');
                } else if (name == u"noBreakHyphen") {
                    // U+2011, the non-breaking hyphen.
                    m_paragraph += QChar(0x2011);
                }
                // Checked after every start element, so a paragraph longer than LongestPiece goes
                // out in several pieces marked continued.
                if (m_paragraph.size() >= LongestPiece && !hand(true))
                    return false;
            } else if (token == QXmlStreamReader::EndElement && name == u"p") {
                // A paragraph inside a text box sits within another; it
                // continues the outer one, on a line of its own.
                if (--m_paragraphDepth > 0) {
                    m_paragraph += QLatin1Char('\n');
                    // Skips the hand-off and the progress report, so the outer paragraph still
                    // goes out once, at its own end.
                    continue;
                }
                // Notes are numbered per note, as they start; every paragraph of one note carries
                // that note's number.
                if (m_story == Story::Body)
                    ++m_number;
                if (!hand(false))
                    return false;
                // Only the body reports progress: the bytes read so far against the part's
                // unpacked size.
                if (m_sink.progress && m_story == Story::Body)
                    m_sink.progress(device.pos(), device.unpackedSize());
            }
        }
        device.throwIfBroken(reader, Broken);
        return true;
    }

private:
    static bool isNoteElement(QStringView name) { return name == u"footnote" || name == u"endnote" || name == u"comment"; }

    bool hand(bool continued)
    {
        // m_number counts a body paragraph only at its end. While paragraph 5 is being read it is
        // still 4, so a continued piece is labelled 4 + 1 = 5, and the last piece, handed after
        // the increment, is labelled 5 as well.
        const qint64 number = m_story == Story::Body && continued ? m_number + 1 : m_number;
        // Emptying m_paragraph starts the next piece afresh. The sink's answer is returned, and
        // false stops the read.
        return m_sink.take({std::exchange(m_paragraph, {}), placeIn(m_story, number), continued});
    }

    Story m_story;
    const TextSink &m_sink;
    QString m_paragraph;
    qint64 m_number = 0;
    int m_paragraphDepth = 0;
};

} // namespace

bool readWordDocument(const ZipArchive &archive, const TextSink &sink)
{
    // The body comes first; the other parts follow in the order partsBesideTheBody sorted them.
    const QList<StoryPart> parts = QList<StoryPart>{{BodyPart, Story::Body}} + partsBesideTheBody(archive);
    for (const StoryPart &part : parts) {
        const auto device = archive.open(part.part);
        // A new reader per part restarts the numbering in each part. A false from the sink leaves
        // the remaining parts unread.
        if (!StoryReader(part, sink).read(*device))
            return false;
    }
    return true;
}
