#pragma once
// The message window styles: where a message window's frame, text and name
// go, and how many columns and lines its text has. This game has one style.
#include <array>
#include <cstdint>
#include <vector>

constexpr int32_t kWindowPositionCount = 9;
// A style field that takes part in no selection.
constexpr int32_t kSelectorUnused = -1;

struct TWindowOffset {
  int32_t x = 0;
  int32_t y = 0;
};

struct TWindowStyle {
  const char* frameImage;  // member of "misc/grp.pk", extension "sg"
  int32_t selector240;     // compared with TMP 240
  int32_t selector241;     // compared with TMP 241
  int32_t selector243;     // compared with TMP 243 unless kSelectorUnused
  int32_t columns;         // full-width characters per line
  int32_t lines;
  int32_t textX, textY;
  int32_t fontSlot;  // also compared with TMP 244
  int32_t pitch;     // advance of a full-width character
  int32_t lineHeight;
  std::array<TWindowOffset, kWindowPositionCount> positions;  // by window position
  int32_t nameCentreX;
  int32_t nameY;
  int32_t frameSlot;  // image slot of the frame picture

  // The offset of a window position; (0, 0) for a position out of range.
  TWindowOffset Position(int32_t position) const;
};

int32_t WindowStyleCount();
// The style with that index, or null.
const TWindowStyle* WindowStyle(int32_t index);
// The most lines any style has.
int32_t MaxStyleLines();
// The distinct column counts of the styles, in table order (at most 8).
const std::vector<int32_t>& StyleColumnCounts();
