#pragma once
// A savable object for tests: one int32 value, optionally with a fixed number
// of extra bytes in its image so that its size can be chosen.
#include <cstdint>
#include <cstring>

#include "save/savableobject.h"

class TIntObject final : public TSavableObject {
public:
  explicit TIntObject(int32_t value = 0, int32_t padding = 0) : value(value), padding(padding) {}

  int32_t SavedSize() override { return 4 + padding; }
  int32_t SaveTo(uint8_t* buffer) override {
    std::memcpy(buffer, &value, 4);
    std::memset(buffer + 4, 0xEE, static_cast<size_t>(padding));
    return 4 + padding;
  }
  // Takes exactly four bytes however long the image claims to be.
  int32_t LoadFrom(const TLoadContext&, const uint8_t* buffer, int32_t length) override {
    if (!buffer) return 0;
    if (length < 4) return -1;
    std::memcpy(&value, buffer, 4);
    ++loads;
    return 4;
  }

  int32_t value;
  int32_t padding;
  int loads = 0;
};
