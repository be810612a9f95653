/*
 * Holds the constant table of window styles and answers queries on it by index, by greatest line
 * count and by distinct column counts. The last two are worked out on first use and kept, which is
 * sound because the table never changes.
 */
#include "text/windowstyle.h"

#include <algorithm>

namespace {

constexpr size_t kMaxColumnCounts = 8;

const TWindowStyle kWindowStyles[] = {
    {.frameImage = "frame_base",
     .selector240 = 0,
     .selector241 = 0,
     .selector243 = kSelectorUnused,
     .columns = 30,
     .lines = 4,
     .textX = 160,
     .textY = 520,
     .fontSlot = 0,
     .pitch = 28,
     .lineHeight = 32,
     .positions = {},
     .nameCentreX = 188,
     .nameY = 462,
     .frameSlot = 240},
};

std::vector<int32_t> CollectColumnCounts() {
  std::vector<int32_t> counts;
  for (const TWindowStyle& style : kWindowStyles) {
    // Keeps the first occurrence of each count; further distinct counts are dropped once the limit
    // is reached.
    if (counts.size() < kMaxColumnCounts &&
        std::find(counts.begin(), counts.end(), style.columns) == counts.end()) {
      counts.push_back(style.columns);
    }
  }
  return counts;
}

}  // namespace

TWindowOffset TWindowStyle::Position(int32_t position) const {
  if (position < 0 || position >= kWindowPositionCount) return {};
  return positions[size_t(position)];
}

int32_t WindowStyleCount() { return int32_t(std::size(kWindowStyles)); }

const TWindowStyle* WindowStyle(int32_t index) {
  if (index < 0 || index >= WindowStyleCount()) return nullptr;
  return &kWindowStyles[index];
}

int32_t MaxStyleLines() {
  // Dereferencing the result needs at least one style in the table.
  static const int32_t lines =
      std::max_element(std::begin(kWindowStyles), std::end(kWindowStyles),
                       [](const TWindowStyle& a, const TWindowStyle& b) { return a.lines < b.lines; })
          ->lines;
  return lines;
}

const std::vector<int32_t>& StyleColumnCounts() {
  // Static, so the returned reference stays valid for callers.
  static const std::vector<int32_t> counts = CollectColumnCounts();
  return counts;
}
