/*
 * Keeps the current and previous draw lists as two fixed-size arrays with separate counts, so
 * clearing or shortening a list only changes its count. Saved lists are independent copies,
 * restored last in, first out.
 */
#include "graphics/cuelist.h"

#include <algorithm>

void TCueList::Init(int32_t count) {
  // Cell owners are 16-bit item numbers.
  capacity = std::clamp(count, 0, 0xFFFF);
  for (std::vector<TCue>& list : lists) list.assign(size_t(capacity), TCue{});
  counts[0] = counts[1] = 0;
  current = 0;
  saved.clear();
}

void TCueList::Release() {
  capacity = 0;
  for (std::vector<TCue>& list : lists) list = {};
  counts[0] = counts[1] = 0;
  saved.clear();
}

bool TCueList::Append(const TCue& cue) {
  if (counts[current] >= capacity) return false;
  lists[current][size_t(counts[current]++)] = cue;
  return true;
}

void TCueList::Push() {
  const std::span<const TCue> items = Current();
  saved.emplace_back(items.begin(), items.end());
}

void TCueList::Pop() {
  if (saved.empty()) return;
  for (const TCue& cue : saved.back()) {
    // Items that no longer fit are dropped, yet the saved list is still removed.
    if (!Append(cue)) break;
  }
  saved.pop_back();
}

void TCueList::Commit() {
  const std::span<const TCue> items = Current();
  std::copy(items.begin(), items.end(), lists[1 - current].begin());
  counts[1 - current] = counts[current];
}

bool TCueList::RemoveImageItems(int32_t slot) {
  auto names = [slot](const TCue& cue) { return cue.kind == kCueImage && cue.slot == slot; };
  TCue* first = lists[current].data();
  // The remaining items keep their draw order; the previous list is only searched, not changed.
  counts[current] = int32_t(std::remove_if(first, first + counts[current], names) - first);
  const std::span<const TCue> previous = Previous();
  return std::any_of(previous.begin(), previous.end(), names);
}

void TCueList::MarkTextForRedraw(int32_t fontSlot) {
  TCue* first = lists[1 - current].data();
  for (TCue* cue = first; cue != first + counts[1 - current]; ++cue) {
    // A differing revision makes SameCue report a change for otherwise equal items.
    if (cue->IsText() && cue->slot == fontSlot) cue->revision = 1;
  }
}
