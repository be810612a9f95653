#pragma once
// Owning dynamic arrays. Tu_base holds the storage and the clean-up hook;
// Tu_prim is an array of plain values (zero-filled when grown); Tu owns heap
// objects and destroys them when cleared or destroyed.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace qelib {

template <class T>
class Tu_base {
public:
  Tu_base() = default;
  Tu_base(const Tu_base&) = delete;
  Tu_base& operator=(const Tu_base&) = delete;
  virtual ~Tu_base() = default;

  int32_t Count() const { return static_cast<int32_t>(items.size()); }
  bool Empty() const { return items.empty(); }
  T* Data() { return items.data(); }
  const T* Data() const { return items.data(); }
  T& operator[](int32_t i) { return items[static_cast<size_t>(i)]; }
  const T& operator[](int32_t i) const { return items[static_cast<size_t>(i)]; }
  auto begin() { return items.begin(); }
  auto end() { return items.end(); }
  auto begin() const { return items.begin(); }
  auto end() const { return items.end(); }

  // Releases every element; derived arrays decide what releasing means.
  virtual void Clean() { items.clear(); }

protected:
  std::vector<T> items;
};

// An array of plain values.
template <class T>
class Tu_prim : public Tu_base<T> {
public:
  Tu_prim() = default;
  explicit Tu_prim(int32_t count) { Resize(count); }
  void Resize(int32_t count) { this->items.resize(static_cast<size_t>(count), T{}); }
  void Append(const T& value) { this->items.push_back(value); }
};

// An array that owns the objects it points to.
template <class T>
class Tu : public Tu_base<std::unique_ptr<T>> {
public:
  int32_t Append(std::unique_ptr<T> item) {
    this->items.push_back(std::move(item));
    return this->Count() - 1;
  }
  T* At(int32_t i) const {
    return i >= 0 && i < this->Count() ? this->items[static_cast<size_t>(i)].get() : nullptr;
  }
};

}  // namespace qelib
