#include "graphics/windowscaler.h"

#include <algorithm>
#include <array>

using platform::TRect;

namespace {

// Window pixels : screen pixels of the supported ratios.
constexpr std::array<std::array<int32_t, 2>, 3> kRatios = {{{1, 2}, {5, 8}, {4, 5}}};

int32_t FloorDiv(int64_t a, int64_t b) { return int32_t(a >= 0 ? a / b : -((-a + b - 1) / b)); }
int32_t CeilDiv(int64_t a, int64_t b) { return -FloorDiv(-a, b); }

}  // namespace

void TWindowScaler::SetWindowSize(int32_t width, int32_t height, int32_t screenW, int32_t screenH) {
  if (width <= 0 || height <= 0) return;
  if (width == windowWidth && height == windowHeight && screenW == screenWidth && screenH == screenHeight)
    return;
  windowWidth = width;
  windowHeight = height;
  screenWidth = screenW;
  screenHeight = screenH;
  groupWindow = groupScreen = 0;
  taps.clear();
  if (width == screenW && height == screenH) {
    buffer = {};
    return;
  }
  buffer.assign(size_t(width) * size_t(height), 0);
  for (const auto& [g, s] : kRatios) {
    if (int64_t(width) * s == int64_t(screenW) * g && int64_t(height) * s == int64_t(screenH) * g &&
        screenW % s == 0 && screenH % s == 0) {
      groupWindow = g;
      groupScreen = s;
    }
  }
  // Window pixel i of a group spans [s i, s i + s) and screen pixel k spans
  // [g k, g k + g), both in 1/g screen pixels; the overlap is the weight, so
  // the weights of one window pixel sum to s.
  for (int32_t i = 0; i < groupWindow; ++i) {
    TTap tap;
    const int32_t from = groupScreen * i, to = groupScreen * (i + 1);
    tap.first = from / groupWindow;
    for (int32_t k = tap.first; k * groupWindow < to && tap.count < 3; ++k) {
      tap.weight[tap.count++] = std::min(to, (k + 1) * groupWindow) - std::max(from, k * groupWindow);
    }
    taps.push_back(tap);
  }
}

void TWindowScaler::Release() {
  buffer = {};
  taps.clear();
  sums = {};
  windowWidth = windowHeight = screenWidth = screenHeight = groupWindow = groupScreen = 0;
}

void TWindowScaler::Scale(const uint32_t* screen, int32_t screenW, int32_t screenH, TRect& unionRect,
                          TRect* rects, int32_t maxRects) {
  if (buffer.empty() || groupWindow == 0 || screen == nullptr || screenW != screenWidth ||
      screenH != screenHeight) {
    return;
  }
  if (maxRects <= 0 || rects == nullptr) {
    ScaleRect(screen, screenW, unionRect);
    return;
  }
  for (int32_t i = 0; i < maxRects; ++i) ScaleRect(screen, screenW, rects[i]);
  // The union only changes coordinates; its pixels were scaled above.
  if (!unionRect.Empty()) unionRect = MapRect(unionRect);
}

TRect TWindowScaler::MapRect(const TRect& rect) const {
  // floor(left * g / s) widened down to a whole group is floor(left / s)
  // groups; the far edges likewise upwards.
  const int32_t g = groupWindow, s = groupScreen;
  return {std::max(0, FloorDiv(rect.left, s) * g), std::max(0, FloorDiv(rect.top, s) * g),
          std::min(windowWidth, CeilDiv(rect.right, s) * g),
          std::min(windowHeight, CeilDiv(rect.bottom, s) * g)};
}

void TWindowScaler::ScaleRect(const uint32_t* screen, int32_t screenW, TRect& rect) {
  if (rect.Empty()) return;
  const int32_t g = groupWindow, s = groupScreen;
  rect = MapRect(rect);
  if (rect.Empty()) return;
  const int32_t left = rect.left, top = rect.top, right = rect.right, bottom = rect.bottom;
  const int32_t width = right - left;
  const uint32_t divisor = uint32_t(s * s);
  sums.resize(size_t(width) * 3);
  for (int32_t wy = top; wy < bottom; ++wy) {
    std::fill(sums.begin(), sums.end(), 0);
    const TTap& vertical = taps[size_t(wy % g)];
    const int32_t sourceTop = wy / g * s + vertical.first;
    for (int32_t t = 0; t < vertical.count; ++t) {
      const uint32_t* row = screen + size_t(sourceTop + t) * size_t(screenW);
      const uint32_t wv = uint32_t(vertical.weight[t]);
      uint32_t* sum = sums.data();
      for (int32_t wx = left; wx < right; ++wx, sum += 3) {
        const TTap& horizontal = taps[size_t(wx % g)];
        const uint32_t* src = row + wx / g * s + horizontal.first;
        for (int32_t u = 0; u < horizontal.count; ++u) {
          const uint32_t w = wv * uint32_t(horizontal.weight[u]), p = src[u];
          sum[0] += w * (p & 0xFF);
          sum[1] += w * ((p >> 8) & 0xFF);
          sum[2] += w * ((p >> 16) & 0xFF);
        }
      }
    }
    uint32_t* dst = &buffer[size_t(wy) * size_t(windowWidth) + size_t(left)];
    const uint32_t* sum = sums.data();
    for (int32_t wx = 0; wx < width; ++wx, sum += 3) {
      dst[wx] = (sum[0] / divisor) | ((sum[1] / divisor) << 8) | ((sum[2] / divisor) << 16);
    }
  }
}
