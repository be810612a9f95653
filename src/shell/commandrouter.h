#pragma once
// The one place a command id (resources/commandids.h) turns into an action,
// whether it came from the menu bar, an accelerator, the window bar or
// automation's "command" verb. Subsystems register the commands they own;
// an id nobody registered does nothing.
#include <cstdint>
#include <functional>
#include <vector>

class TCommandRouter {
public:
  using THandler = std::function<void(int32_t id)>;

  // Ids first … first + count - 1 go to handler, which is given the id.
  // Overlapping an earlier range throws std::logic_error.
  void Register(int32_t first, int32_t count, THandler handler);
  void Register(int32_t id, std::function<void()> handler);

  // False when no handler owns the id.
  bool Run(int32_t id) const;

private:
  struct TRange {
    int32_t first;
    int32_t count;
    THandler handler;
  };
  std::vector<TRange> ranges;
};
