/*
 * Keeps a list of id ranges that never overlap, so the first range found to hold an id is its only
 * owner.
 */
#include "shell/commandrouter.h"

#include <stdexcept>
#include <string>

void TCommandRouter::Register(int32_t first, int32_t count, THandler handler) {
  for (const TRange& range : ranges) {
    // Ranges are half open: 100 with count 10 and a range starting at 110 may sit side by side.
    if (first < range.first + range.count && range.first < first + count)
      throw std::logic_error("command " + std::to_string(first) + " registered twice");
  }
  ranges.push_back({first, count, std::move(handler)});
}

void TCommandRouter::Register(int32_t id, std::function<void()> handler) {
  Register(id, 1, [run = std::move(handler)](int32_t) { run(); });
}

bool TCommandRouter::Run(int32_t id) const {
  for (const TRange& range : ranges) {
    if (id >= range.first && id < range.first + range.count) {
      // The handler lives in the list, so it must not register commands while it runs.
      range.handler(id);
      return true;
    }
  }
  return false;
}
