#include "graphics/windowscaler.h"

#include <algorithm>
#include <array>
#include <utility>

using platform::TRect;

namespace {

// Window pixels : screen pixels of the supported ratios.
constexpr std::array<std::array<int32_t, 2>, 3> kRatios = {{{1, 2}, {5, 8}, {4, 5}}};

int32_t FloorDiv(int64_t a, int64_t b) { return int32_t(a >= 0 ? a / b : -((-a + b - 1) / b)); }
int32_t CeilDiv(int64_t a, int64_t b) { return -FloorDiv(-a, b); }

// One window pixel of a group of G: the screen pixels it covers and their
// weights. Window pixel i spans [S i, S i + S) and screen pixel k spans
// [G k, G k + G), both in 1/G screen pixels; the overlap is the weight, so
// the weights of one window pixel sum to S.
struct TTap {
  int32_t first = 0;
  int32_t count = 0;
  std::array<uint32_t, 3> weight{};
};

template <int32_t G, int32_t S>
constexpr std::array<TTap, G> MakeTaps() {
  std::array<TTap, G> taps{};
  for (int32_t i = 0; i < G; ++i) {
    const int32_t from = S * i, to = S * (i + 1);
    taps[size_t(i)].first = from / G;
    for (int32_t k = from / G; k * G < to; ++k) {
      taps[size_t(i)].weight[size_t(taps[size_t(i)].count++)] =
          uint32_t(std::min(to, (k + 1) * G) - std::max(from, k * G));
    }
  }
  return taps;
}

template <int32_t G, int32_t S>
constexpr std::array<TTap, G> kTaps = MakeTaps<G, S>();

// The screen rows under a window row of row phase V, summed with their
// weights into blue-and-red (two 16-bit lanes) and green, column by column.
// A lane holds at most 255 * S = 2040.
template <int32_t G, int32_t S, int32_t V>
void SumRows(const uint32_t* const* rows, int32_t from, int32_t to, uint32_t* rb, uint32_t* g) {
  constexpr TTap vertical = kTaps<G, S>[V];
  for (int32_t sx = from; sx < to; ++sx) {
    uint32_t sumRb = 0, sumG = 0;
    for (int32_t t = 0; t < vertical.count; ++t) {
      const uint32_t p = rows[t][sx];
      sumRb += vertical.weight[size_t(t)] * (p & 0x00FF00FFu);
      sumG += vertical.weight[size_t(t)] * ((p >> 8) & 0xFFu);
    }
    rb[sx - from] = sumRb;
    g[sx - from] = sumG;
  }
}

// One window pixel of column phase H from the column sums starting at its
// group's first screen column; no lane can exceed 255 * S * S = 16320.
template <int32_t G, int32_t S, int32_t H>
inline uint32_t WindowPixel(const uint32_t* rb, const uint32_t* g) {
  constexpr TTap horizontal = kTaps<G, S>[H];
  constexpr uint32_t kArea = S * S;
  uint32_t sumRb = 0, sumG = 0;
  for (int32_t u = 0; u < horizontal.count; ++u) {
    sumRb += horizontal.weight[size_t(u)] * rb[horizontal.first + u];
    sumG += horizontal.weight[size_t(u)] * g[horizontal.first + u];
  }
  return ((sumRb & 0xFFFFu) / kArea) | ((sumG / kArea) << 8) | (((sumRb >> 16) / kArea) << 16);
}

// Window row wy of row phase V, groups [from, to); sums holds room for two
// rows of column sums.
template <int32_t G, int32_t S, int32_t V>
void ScaleRow(const uint32_t* screen, int32_t screenWidth, uint32_t* dst, int32_t wy, int32_t from,
              int32_t to, uint32_t* sums) {
  constexpr TTap vertical = kTaps<G, S>[V];
  const uint32_t* rows[3] = {};
  for (int32_t t = 0; t < vertical.count; ++t) {
    rows[t] = screen + size_t(wy / G * S + vertical.first + t) * size_t(screenWidth);
  }
  const int32_t columns = (to - from) * S;
  uint32_t* rb = sums;
  uint32_t* g = sums + columns;
  SumRows<G, S, V>(rows, from * S, to * S, rb, g);
  for (int32_t group = 0; group < to - from; ++group) {
    [&]<size_t... H>(std::index_sequence<H...>) {
      ((dst[(from + group) * G + int32_t(H)] = WindowPixel<G, S, int32_t(H)>(rb + group * S, g + group * S)),
       ...);
    }
    (std::make_index_sequence<size_t(G)>());
  }
}

// Scales whole groups [left, right) x [top, bottom) of the window.
template <int32_t G, int32_t S>
void ScaleGroups(const uint32_t* screen, int32_t screenWidth, uint32_t* window, int32_t windowWidth,
                 int32_t left, int32_t top, int32_t right, int32_t bottom, std::vector<uint32_t>& sums) {
  using TRowFunction = void (*)(const uint32_t*, int32_t, uint32_t*, int32_t, int32_t, int32_t, uint32_t*);
  static constexpr auto kRows = []<size_t... V>(std::index_sequence<V...>) {
    return std::array<TRowFunction, G>{&ScaleRow<G, S, int32_t(V)>...};
  }
  (std::make_index_sequence<size_t(G)>());
  sums.resize(size_t(right - left) / G * S * 2);
  for (int32_t wy = top; wy < bottom; ++wy) {
    kRows[size_t(wy % G)](screen, screenWidth, window + size_t(wy) * size_t(windowWidth), wy, left / G,
                          right / G, sums.data());
  }
}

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
}

void TWindowScaler::Release() {
  buffer = {};
  windowWidth = windowHeight = screenWidth = screenHeight = groupWindow = groupScreen = 0;
}

void TWindowScaler::Scale(const uint32_t* screen, int32_t screenW, int32_t screenH, TRect& unionRect,
                          TRect* rects, int32_t maxRects) {
  if (buffer.empty() || groupWindow == 0 || screen == nullptr || screenW != screenWidth ||
      screenH != screenHeight) {
    return;
  }
  if (maxRects <= 0 || rects == nullptr) {
    ScaleRect(screen, unionRect);
    return;
  }
  for (int32_t i = 0; i < maxRects; ++i) ScaleRect(screen, rects[i]);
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

void TWindowScaler::ScaleRect(const uint32_t* screen, TRect& rect) {
  if (rect.Empty()) return;
  rect = MapRect(rect);
  if (rect.Empty()) return;
  auto scale = [&](auto groups) {
    groups(screen, screenWidth, buffer.data(), windowWidth, rect.left, rect.top, rect.right, rect.bottom,
           sums);
  };
  if (groupWindow == 1) scale(ScaleGroups<1, 2>);
  if (groupWindow == 5) scale(ScaleGroups<5, 8>);
  if (groupWindow == 4) scale(ScaleGroups<4, 5>);
}
