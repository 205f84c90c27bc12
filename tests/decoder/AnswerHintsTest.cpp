/*
 * Checks the hints answerHints gives for four pasted numbers, on both the file and server engines
 * and through both indexed and dataset lookups. The fixture adds court А43 with one composition
 * row and no separation rows. Expected results: a plain А40 number gets no hint, and an unknown
 * division 999 gets a missing-division hint. Courts А41 and А43 get the same "no divisions" hint,
 * ending with addInStructure.
 */
#include "decoder/AnswerHints.h"
#include "decoder/DmDLLUnit.h"
#include "decoder/PastedCaseNumber.h"
#include "support/QtPrinters.h"
#include "support/ScratchDatabase.h"
#include "support/TestReference.h"

#include <gtest/gtest.h>

namespace {

// Whether a court has divisions is asked of whichever way the rows are read;
// every way must tell a court with divisions from one with a composition
// without any, and from one with nothing at all.
TEST(AnswerHintsTest, CourtsWithoutDivisionsAreToldOnEveryEngineAndPath)
{
    // Suffix shared by the А41 and А43 hints, so a court with a composition and no divisions reads
    // the same as one with no rows at all.
    const QString addInStructure = QStringLiteral(": составы и отделения суда добавляются в «Структура судов»");
    const struct
    {
        QString number;
        QStringList hints;
    } cases[] = {
        {QStringLiteral("А40-1/08"), {}},
        {QStringLiteral("А40-1/08-999-1"), {QStringLiteral("Отделения 999 у суда А40 в справочнике нет")}},
        {QStringLiteral("А41-1/08"), {QStringLiteral("У суда А41 в справочнике нет отделений") + addInStructure}},
        {QStringLiteral("А43-1/08"), {QStringLiteral("У суда А43 в справочнике нет отделений") + addInStructure}},
    };
    for (const auto engine : {TestReference::Engine::File, TestReference::Engine::Server}) {
        // Each engine gets its own reference, built from the shared courts fixture plus the А43
        // court and composition.
        const TestReference reference(
            engine, QString::fromUtf8(CourtsFixtureSql)
                        + QStringLiteral("INSERT INTO judgement VALUES ('{J43}', 'А43', 'Арбитражный суд Нижегородской области');"
                                         "INSERT INTO structures VALUES ('{S3}', '{J43}', '3', 'гражданский', '', '');"));
        for (const bool indexed : {true, false}) {
            // A fresh decoder for each lookup path keeps the indexed setting from carrying over
            // into the dataset run.
            TDMDLL decoder;
            decoder.UniConnection1->setDatabasePath(reference.location());
            decoder.UniConnection1->connectToDatabase();
            decoder.setIndexedLookups(indexed);
            for (const auto &[number, hints] : cases) {
                const PastedCaseNumber decoded = decodePasted(decoder, number);
                // Each number is checked four times, so the message names the engine, the path and
                // the number.
                EXPECT_EQ(answerHints(decoder, decoded), hints)
                    << engineName(engine) << (indexed ? " indexed " : " dataset ") << number.toStdString();
            }
        }
    }
}

} // namespace
