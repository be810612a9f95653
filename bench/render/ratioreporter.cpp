/*
 * Collects CPU times while results are printed, then looks them up by benchmark name to print one
 * as a percentage of another.
 */
#include "ratioreporter.h"

#include <cstdio>

void TRatioReporter::ReportRuns(const std::vector<Run>& runs) {
  for (const Run& run : runs) {
    // Aggregate rows are skipped; a repeated name keeps its last run.
    if (run.iterations > 0 && run.run_type == Run::RT_Iteration) {
      times[run.benchmark_name()] =
          run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
    }
  }
  ConsoleReporter::ReportRuns(runs);
}

double TRatioReporter::Time(const std::string& name) const {
  const auto it = times.find(name);
  return it == times.end() ? 0.0 : it->second;
}

void TRatioReporter::PrintRatio(const char* label, const std::string& part, const std::string& whole) const {
  const double a = Time(part), b = Time(whole);
  // A missing time reads as 0, so nothing is printed and the division is avoided.
  if (a > 0.0 && b > 0.0) std::printf("%-48s %8.2f %%\n", label, 100.0 * a / b);
}
