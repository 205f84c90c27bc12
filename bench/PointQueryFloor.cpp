// The least a program can do for a stream of case numbers: for each line
// "court code<TAB>division" of standard input, one prepared point query
// through the reference's indexes and the row printed. The whole-process
// benchmarks measure velmora-decode against it; it is kept as small as the
// C program it stands for, so it uses the SQLite C API and C's streams only.
#include "DivisionOfCourtQuery.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: point-query-floor REFERENCE.db < code-TAB-division-lines\n");
        return 2;
    }
    sqlite3 *database = nullptr;
    sqlite3_stmt *query = nullptr;
    if (sqlite3_open_v2(argv[1], &database, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK
        || sqlite3_prepare_v2(database, DivisionOfCourtQuery, -1, &query, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "point-query-floor: %s\n", sqlite3_errmsg(database));
        return 1;
    }
    char line[512];
    while (std::fgets(line, sizeof line, stdin)) {
        line[std::strcspn(line, "\n")] = '\0';
        char *tab = std::strchr(line, '\t');
        if (!tab)
            continue;
        *tab = '\0';
        sqlite3_reset(query);
        sqlite3_bind_text(query, 1, line, -1, SQLITE_STATIC);
        sqlite3_bind_text(query, 2, tab + 1, -1, SQLITE_STATIC);
        if (sqlite3_step(query) == SQLITE_ROW) {
            for (int column = 0; column < sqlite3_column_count(query); ++column) {
                const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(query, column));
                std::printf("%s%s", column ? "\t" : "", text ? text : "");
            }
            std::printf("\n");
        }
    }
    sqlite3_finalize(query);
    sqlite3_close(database);
    return 0;
}
