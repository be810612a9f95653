#pragma once
// The renderer's two draw lists and the stack of saved lists. Every frame
// fills the current list from scratch; Compose compares it with the
// previous one and then keeps it as the previous one.
#include <cstdint>
#include <list>
#include <span>
#include <vector>

#include "graphics/cue.h"

class TCueList {
public:
  void Init(int32_t capacity);
  void Release();

  int32_t Capacity() const { return capacity; }
  std::span<const TCue> Current() const { return {lists[current].data(), size_t(counts[current])}; }
  std::span<const TCue> Previous() const { return {lists[1 - current].data(), size_t(counts[1 - current])}; }

  // Empties the current list.
  void Clear() { counts[current] = 0; }
  // Appends an item; false (and nothing added) when the list is full.
  bool Append(const TCue& cue);
  // Saves a copy of the current items on the stack.
  void Push();
  // Appends the most recently saved items (as many as fit) and drops them
  // from the stack.
  void Pop();
  int32_t SavedCount() const { return int32_t(saved.size()); }

  // The current list becomes the previous one. The current list keeps its
  // items, so composing again without a new list changes nothing.
  void Commit();
  // Forgets the previous frame, so the next Compose paints every item whole.
  void ClearPrevious() { counts[1 - current] = 0; }
  // Drops every image item of the slot from the current list; true when the
  // previous list draws the slot.
  bool RemoveImageItems(int32_t slot);
  // Gives the previous frame's text items of a font slot revision 1, so
  // the next Compose draws them again.
  void MarkTextForRedraw(int32_t fontSlot);

private:
  int32_t capacity = 0;
  std::vector<TCue> lists[2];
  int32_t counts[2] = {0, 0};
  int32_t current = 0;
  std::list<std::vector<TCue>> saved;
};
