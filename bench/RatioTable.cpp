/*
 * Prints tables of ratios between benchmark medians, keyed by benchmark name plus division count,
 * such as "Decode/found/100". Each table is a list of Ratio columns. printTable looks up each
 * column's measured and floor medians at every division count, printing "-" where one is missing.
 * It leaves out rows that have no ratio at all, and leaves out the whole table when no row
 * remains.
 */
#include "RatioTable.h"

#include "DistinctNumbers.h"
#include "GeneratedDatabases.h"

#include <iomanip>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Each kind names its benchmarks as "Decode/<kind>/", compared with floorOf(kind).
const std::vector<std::string> DecodeKinds = {"found", "division_missing", "court_missing", "found_noindex", "found_pg"};

// The server's decodes are measured against the server's own point query.
std::string floorOf(const std::string &kind)
{
    return kind.ends_with("_pg") ? "PointQuery_pg/" : "PointQuery/";
}
constexpr int CountWidth = 10;
constexpr int RatioWidth = 18;

// One column of a table: a benchmark measured against another at the same
// number of divisions, the first taken per number where it decodes many.
struct Ratio
{
    std::string heading;
    std::string measured;
    std::string floor;
    // The measured median is for this many numbers, in milliseconds.
    int numbersPerMillisecondMedian = 0;
};

std::optional<double> ratioOf(const std::map<std::string, double> &medians, const Ratio &ratio, const std::string &count)
{
    const auto measured = medians.find(ratio.measured + count);
    const auto floor = medians.find(ratio.floor + count);
    // A missing median or a zero or negative floor gives "-" in the table instead of a division.
    if (measured == medians.end() || floor == medians.end() || floor->second <= 0)
        return std::nullopt;
    // With numbersPerMillisecondMedian 1000 and a measured median of 50, perNumber is 50 * 1000 /
    // 1000 = 50; a floor of 10 then gives 5.0.
    const double perNumber =
        ratio.numbersPerMillisecondMedian > 0 ? measured->second * 1000.0 / ratio.numbersPerMillisecondMedian : measured->second;
    return perNumber / floor->second;
}

void printTable(const std::map<std::string, double> &medians, const std::string &title, const std::vector<Ratio> &ratios, std::ostream &out)
{
    std::ostringstream rows;
    bool anyRow = false;
    // Only the counts in GeneratedDatabases::DivisionCounts become rows, whatever other medians
    // exist.
    for (const int divisions : GeneratedDatabases::DivisionCounts) {
        const std::string count = std::to_string(divisions);
        std::ostringstream row;
        // fixed and precision stay on the row stream and format every ratio; setw lasts one
        // output, so it is set again before each cell.
        row << std::fixed << std::setprecision(1) << std::setw(CountWidth) << divisions;
        bool anyRatio = false;
        for (const Ratio &ratio : ratios) {
            row << std::setw(RatioWidth);
            if (const auto value = ratioOf(medians, ratio, count)) {
                row << *value;
                anyRatio = true;
            } else {
                row << "-";
            }
        }
        // Rows are buffered so that the title and headings are written only when at least one row
        // exists.
        if (anyRatio) {
            rows << row.str() << '\n';
            anyRow = true;
        }
    }
    if (!anyRow)
        return;
    out << '\n' << title << '\n' << std::setw(CountWidth) << "divisions";
    for (const Ratio &ratio : ratios)
        out << std::setw(RatioWidth) << ratio.heading;
    out << '\n' << rows.str() << std::flush;
}

} // namespace

void printRatioTable(const std::map<std::string, double> &medians, std::ostream &out)
{
    std::vector<Ratio> decodes;
    for (const std::string &kind : DecodeKinds)
        decodes.push_back({kind, "Decode/" + kind + "/", floorOf(kind)});
    printTable(medians, "Decode median / PointQuery median (the server's for _pg), same number of divisions", decodes, out);

    printTable(medians, "Median per number / PointQuery median; later decodes without indexes / with them",
               {{"Stream", "Stream/", "PointQuery/"},
                {"ExtractDistinct", "ExtractDistinct/", "PointQuery/", DistinctNumberCount},
                {"noindex/found", "Decode/found_noindex/", "Decode/found/"}},
               out);

    printTable(
        medians, "Median per number / PointQueryStream median (the point query on the same distinct numbers)",
        {{"Stream", "Stream/", "PointQueryStream/"}, {"ExtractDistinct", "ExtractDistinct/", "PointQueryStream/", DistinctNumberCount}},
        out);

    printTable(medians, "Whole process / the floor program (one point query per line, the row printed), same distinct numbers",
               {{"velmora-decode", "DecodeProgram/", "FloorProgram/"}, {"--extract", "ExtractProgram/", "FloorProgram/"}}, out);
}
