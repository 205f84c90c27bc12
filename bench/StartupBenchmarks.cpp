/*
 * Times application start-up on each generated indexed database, with modal dialogs replaced so
 * that none can block a run. The creation of every form and module and the showing of Form6 is
 * timed. Their destruction runs with timing paused. Errors collected during the runs fail the
 * benchmark afterwards, and peak memory is reported as a counter.
 */
#include "Benchmarks.h"
#include "GeneratedDatabases.h"
#include "PeakMemory.h"

#include "data/DatabaseLocation.h"
#include "ui/StartUp.h"
#include "ui/Unit6.h"
#include "widgets/ModalDialogs.h"

#include <QStringList>

#include <stdexcept>
#include <string>

namespace {

// Start-up must not stop on a message box; an error fails the benchmark instead.
class RecordedErrors : public ModalDialogs
{
public:
    // Each error is kept for the single failure raised after all iterations.
    void showError(QWidget *, const QString &text) override { errors << text; }
    void showInformation(QWidget *, const QString &, const QString &) override {}
    // Every question is answered no at once rather than waiting for a user.
    bool askYesNo(QWidget *, const QString &, const QString &) override { return false; }
    int showModal(QDialog &) override { return 0; }
    void showAbout(QWidget *, const QString &, const QString &) override {}
    QStringList chooseFilesToOpen(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
    QString chooseFileToSave(QWidget *, const QString &, const QString &, const QString &, QString *) override { return {}; }

    QStringList errors;
};

// What a user waits for: every window and module created, the main window
// shown, its FormShow having connected and opened the four datasets.
void startUp(benchmark::State &state, int divisions)
{
    runReportingFailure(state, [&] {
        RecordedErrors errors;
        // Installed before any form exists, so dialogs raised while creating the forms reach it.
        ModalDialogs::install(&errors);
        setCaseNumberDatabasePath(GeneratedDatabases::indexed(divisions));
        for (auto _ : state) {
            createFormsAndModules();
            Form6->show();
            // Paused so each iteration counts only creation and showing, not teardown.
            state.PauseTiming();
            destroyFormsAndModules();
            state.ResumeTiming();
        }
        // Uninstalled before errors, a local, goes out of scope.
        ModalDialogs::install(nullptr);
        if (!errors.errors.isEmpty())
            throw std::runtime_error(errors.errors.join(QLatin1Char(' ')).toStdString());
        // Not reset first, so the figure is the process's peak so far, including benchmarks run
        // earlier.
        state.counters["peak_rss_MB"] = peakResidentMegabytes();
    });
}

} // namespace

void registerStartupBenchmarks()
{
    for (const int divisions : GeneratedDatabases::DivisionCounts) {
        benchmark::RegisterBenchmark(("Startup/" + std::to_string(divisions)).c_str(), startUp, divisions)->Unit(benchmark::kMillisecond);
    }
}
