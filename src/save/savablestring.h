#pragma once
// A byte string that saves itself as its text followed by one zero byte.
#include <cstdint>

#include "qelib/tstring.h"
#include "save/savableobject.h"

class TSavableString final : public qelib::TString, public TSavableObject {
public:
  TSavableString() = default;
  explicit TSavableString(const qelib::TString& text) : qelib::TString(text) {}
  TSavableString(const TSavableString&) = default;
  TSavableString& operator=(const TSavableString&) = default;
  TSavableString& operator=(const qelib::TString& text) {
    qelib::TString::operator=(text);
    return *this;
  }
  ~TSavableString() = default;

  int32_t SavedSize() override;
  int32_t SaveTo(uint8_t* buffer) override;
  // Takes the text up to its zero byte; -1 when no zero byte lies within
  // length.
  int32_t LoadFrom(const TLoadContext& context, const uint8_t* buffer, int32_t length) override;
};
