#pragma once
// One draw item of the renderer's draw list. Coordinates are screen pixels
// after scaling.
#include <algorithm>
#include <cstdint>
#include <cstring>

enum TCueKind : int32_t {
  kCueImage = 0,
  kCueFill = 1,
  kCueLineWipe = 2,
  kCueText = 3,        // drawn from the coverage plane of its font slot
  kCueFrameText = 4,   // drawn from the frame plane of its font slot
  kCueRefresh = 5,     // draws nothing, but its area is repainted
  kCueOpaqueHole = 6,  // draws nothing, and hides what lies below it
  kCueShapedText = 7,  // glyph records of a proportional font, pen at (x, y)
};

struct TCue {
  static constexpr int32_t kTextCapacity = 256;

  int32_t kind = kCueImage;
  int32_t mode = 0;
  int16_t x = 0, y = 0;
  int16_t sourceX = 0, sourceY = 0;
  int16_t width = 0, height = 0;  // 0 for an image: up to the image's edge
  int32_t slot = 0;               // image slot, or font slot for text
  uint32_t colour = 0xFFFFFF;
  float opacity = 1.0f;
  int32_t wipePattern = 0;
  int16_t wipeProgress = 0;
  char text[kTextCapacity] = {};  // zero-terminated code page 932, or glyph records
  int16_t textLength = 0;         // length of the caller's string (of the records)
  int16_t textWidth = 0;          // text: pitch
  int16_t textHeight = 0;         // text: line height
  int16_t revision = 0;

  bool IsText() const { return kind == kCueText || kind == kCueFrameText; }
};

// Whether two items draw the same, field by field (the text only when
// there is one).
inline bool SameCue(const TCue& a, const TCue& b) {
  if (a.kind != b.kind || a.mode != b.mode || a.x != b.x || a.y != b.y || a.sourceX != b.sourceX ||
      a.sourceY != b.sourceY || a.width != b.width || a.height != b.height || a.slot != b.slot ||
      a.colour != b.colour || a.opacity != b.opacity || a.wipePattern != b.wipePattern ||
      a.wipeProgress != b.wipeProgress || a.textLength != b.textLength || a.textWidth != b.textWidth ||
      a.textHeight != b.textHeight || a.revision != b.revision) {
    return false;
  }
  if (a.kind == kCueShapedText) {
    const size_t bytes = std::min(size_t(std::max<int16_t>(a.textLength, 0)), size_t(TCue::kTextCapacity));
    return std::memcmp(a.text, b.text, bytes) == 0;
  }
  return a.textLength == 0 || std::strncmp(a.text, b.text, TCue::kTextCapacity) == 0;
}
