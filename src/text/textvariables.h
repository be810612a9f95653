#pragma once
// What text reads from the script's variables. The script system comes after
// text in the build, so it hands text this view of its variables.
#include <cstdint>

#include "qelib/tstring.h"

class TTextVariables {
public:
  virtual ~TTextVariables() = default;
  // The global float variable at index; 0 for an index out of range.
  virtual float Variable(int32_t index) const = 0;
  // The contents (code page 932) of string variable number; empty when there
  // is none.
  virtual qelib::TString StringVariable(int32_t number) const = 0;
};
