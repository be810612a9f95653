#pragma once
// A console reporter that also remembers each benchmark's time per
// iteration, so the run can end with the ratios the goals are stated in.
#include <benchmark/benchmark.h>

#include <map>
#include <string>

class TRatioReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override;
  // Seconds per iteration of a benchmark by name; 0 when it did not run.
  double Time(const std::string& name) const;
  void PrintRatio(const char* label, const std::string& part, const std::string& whole) const;

private:
  std::map<std::string, double> times;
};
