#pragma once
// Animation files ("fSGX"): numbered sub-objects and named sequences of steps
// that place them. Parsing only; graphic objects give them their run-time
// meaning.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "qelib/tstring.h"

struct TSgxEntry {
  uint16_t object = 0;  // 1-based; 0 or a missing object draws nothing
  uint16_t step = 0;    // step index passed to a nested animation
  int16_t x = 0;
  int16_t y = 0;
  float opacity = 1.0f;
};

struct TSgxObject {
  bool present = false;
  bool named = false;             // a separate file, loaded by name
  qelib::TString name;            // code page 932 file name (named)
  std::vector<uint8_t> embedded;  // an "fSG " image file (not named)
};

struct TSgxSequence {
  uint32_t identifier = 0;
  qelib::TString name;
  std::vector<std::vector<TSgxEntry>> steps;
};

class TSgxFile {
public:
  // Parses an in-memory "fSGX" file; false on a wrong magic. Malformed
  // chunks are skipped; a file without objects or sequences shows nothing.
  bool Parse(const uint8_t* bytes, size_t size);
  // What a plain image file stands for as an animation: object 1 is the
  // image, one unnamed sequence of one step showing it at 0,0, opacity 1.
  static TSgxFile FromPlainImage(const uint8_t* bytes, size_t size);

  // Object places 1..count live at objects[0..count-1].
  std::vector<TSgxObject> objects;
  std::vector<TSgxSequence> sequences;

  bool ShowsNothing() const { return objects.empty() || sequences.empty(); }
};
