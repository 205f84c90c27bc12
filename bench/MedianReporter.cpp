/*
 * Forwards each call to the wrapped reporter. ReportRuns also records real times by function name
 * and skips failed runs.
 */
#include "MedianReporter.h"

MedianReporter::MedianReporter(benchmark::BenchmarkReporter &display)
    : m_display(display)
{
}

bool MedianReporter::ReportContext(const Context &context)
{
    return m_display.ReportContext(context);
}

void MedianReporter::ReportRuns(const std::vector<Run> &runs)
{
    for (const Run &run : runs) {
        if (run.error_occurred)
            continue;
        // Assignment lets a median replace a time stored earlier by try_emplace, while try_emplace
        // never replaces a time already stored.
        if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
            m_medians[run.run_name.function_name] = run.GetAdjustedRealTime();
        else if (run.run_type == Run::RT_Iteration)
            // With a single repetition there is no median: the one run stands for it.
            m_medians.try_emplace(run.run_name.function_name, run.GetAdjustedRealTime());
    }
    m_display.ReportRuns(runs);
}

void MedianReporter::Finalize()
{
    m_display.Finalize();
}
