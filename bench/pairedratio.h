#pragma once
// Ratios of two jobs timed in one process, interleaved A, B, A, B…, so that
// both see the same machine load: each round times a few short batches of A
// and of B in turn, and the ratio of the round is that of their fastest
// batches (a batch cut by preemption is not the job's cost). The minimum and
// the median over the rounds are reported; averages of runs seconds apart
// are not, since other processes on a shared machine come and go. Times are
// the thread's CPU time, so that time spent preempted is not counted.
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace bench {

constexpr int kPairedRounds = 11;
constexpr int kBatchesPerRound = 3;
// Each batch runs for about this long.
constexpr double kBatchSeconds = 0.02;

struct TRatio {
  double min = 0.0;
  double median = 0.0;
};

inline double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

inline double Seconds(const std::function<void()>& job, int repeats) {
  const double start = ThreadCpuSeconds();
  for (int i = 0; i < repeats; ++i) job();
  return ThreadCpuSeconds() - start;
}

// The minimum and median of samples (taken by value: it is sorted).
inline TRatio MinMedian(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  if (samples.empty()) return {};
  return {samples.front(), samples[samples.size() / 2]};
}

inline TRatio PairedRatio(const std::function<void()>& a, const std::function<void()>& b,
                          int rounds = kPairedRounds) {
  const double once = std::max(Seconds(a, 1), Seconds(b, 1));
  const int repeats = std::max(1, int(kBatchSeconds / std::max(once, 1e-7)));
  std::vector<double> ratios;
  for (int round = 0; round < rounds; ++round) {
    double ta = 1e30, tb = 1e30;
    for (int batch = 0; batch < kBatchesPerRound; ++batch) {
      ta = std::min(ta, Seconds(a, repeats));
      tb = std::min(tb, Seconds(b, repeats));
    }
    ratios.push_back(ta / tb);
  }
  return MinMedian(ratios);
}

inline void PrintRatio(const char* label, TRatio ratio, const char* goal) {
  std::printf("%-58s min %6.3f  median %6.3f   (goal %s)\n", label, ratio.min, ratio.median, goal);
}

inline void PrintPercent(const char* label, TRatio ratio, const char* goal) {
  std::printf("%-58s min %6.2f %%  median %6.2f %%   (goal %s)\n", label, ratio.min * 100.0,
              ratio.median * 100.0, goal);
}

}  // namespace bench
