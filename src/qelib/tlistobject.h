#pragma once
// An owning doubly linked list of pointers with a remembered position, so
// that walking it by increasing index costs one step per element.
#include <cstdint>

namespace qelib {

template <class T>
class TListObject {
public:
  TListObject() = default;
  TListObject(const TListObject&) = delete;
  TListObject& operator=(const TListObject&) = delete;
  ~TListObject() { Clear(); }

  int32_t Count() const { return count; }

  // Links the item after the last node; returns its index.
  int32_t Append(T* item) {
    TNode* node = new TNode{item, nullptr, nullptr};
    if (!head) {
      head = node;
    } else {
      TNode* last = head;
      while (last->next) last = last->next;
      last->next = node;
      node->prev = last;
    }
    return count++;
  }

  // Inserts before the element now at index; appends when there is none.
  int32_t InsertAt(int32_t index, T* item) {
    TNode* at = NodeAt(index);
    if (!at) return Append(item);
    TNode* node = new TNode{item, at->prev, at};
    if (at->prev) {
      at->prev->next = node;
    } else {
      head = node;
    }
    at->prev = node;
    ++count;
    cachedIndex = index;
    cachedNode = node;
    return index;
  }

  T* At(int32_t index) {
    TNode* node = NodeAt(index);
    return node ? node->item : nullptr;
  }

  void RemoveAt(int32_t index, bool destroyItem) {
    TNode* node = NodeAt(index);
    if (!node) return;
    if (node->prev) {
      node->prev->next = node->next;
    } else {
      head = node->next;
    }
    if (node->next) node->next->prev = node->prev;
    if (destroyItem) delete node->item;
    delete node;
    if (cachedIndex >= index) Forget();
    --count;
  }

  void Clear() {
    while (head) {
      TNode* next = head->next;
      delete head->item;
      delete head;
      head = next;
    }
    count = 0;
    Forget();
  }

private:
  struct TNode {
    T* item;
    TNode* prev;
    TNode* next;
  };

  void Forget() {
    cachedIndex = -1;
    cachedNode = nullptr;
  }

  TNode* NodeAt(int32_t index) {
    if (index < 0 || index >= count) return nullptr;
    TNode* node = head;
    int32_t steps = index;
    if (cachedIndex != -1 && index >= cachedIndex) {
      node = cachedNode;
      steps = index - cachedIndex;
    }
    for (; steps > 0 && node; --steps) node = node->next;
    if (!node) {
      Forget();
      return nullptr;
    }
    cachedIndex = index;
    cachedNode = node;
    return node;
  }

  int32_t count = 0;
  TNode* head = nullptr;
  int32_t cachedIndex = -1;
  TNode* cachedNode = nullptr;
};

}  // namespace qelib
