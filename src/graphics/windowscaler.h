#pragma once
// The window-size copy of the picture for windows smaller than the screen.
// Only the changed rectangles are scaled, by exact area averaging, for the
// three window sizes the program offers: 1:2, 5:8 and 4:5 of the screen.
#include <cstdint>
#include <vector>

#include "platform/platform.h"

class TWindowScaler {
public:
  // Creates, resizes or drops the window buffer; a size of 0 or the current
  // size is ignored, the screen size needs no buffer.
  void SetWindowSize(int32_t width, int32_t height, int32_t screenWidth, int32_t screenHeight);
  void Release();

  bool HasBuffer() const { return !buffer.empty(); }
  int32_t WindowWidth() const { return windowWidth; }
  int32_t WindowHeight() const { return windowHeight; }
  // B, G, R, 0 pixels, pitch = window width; null without a buffer.
  const uint32_t* Buffer() const { return buffer.empty() ? nullptr : buffer.data(); }

  // Recomputes the parts of the window buffer under the non-empty row
  // rectangles (the union when maxRects is 0) and turns those rectangles
  // into window coordinates, widened to whole groups of the ratio. Without
  // a buffer, or at a size whose ratio is not supported, nothing changes.
  void Scale(const uint32_t* screen, int32_t screenWidth, int32_t screenHeight, platform::TRect& unionRect,
             platform::TRect* rects, int32_t maxRects);

private:
  platform::TRect MapRect(const platform::TRect& rect) const;
  void ScaleRect(const uint32_t* screen, platform::TRect& rect);

  int32_t windowWidth = 0, windowHeight = 0;
  int32_t screenWidth = 0, screenHeight = 0;
  std::vector<uint32_t> buffer;
  int32_t groupWindow = 0;  // window pixels per group; 0: unsupported ratio
  int32_t groupScreen = 0;  // screen pixels per group
  std::vector<uint16_t> sums;
};
