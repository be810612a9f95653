#include "graphics/windowscaler.h"

#include <algorithm>
#include <array>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Sums of the screen rows under a window row, column by column: four 16-bit
// lanes B, G, R, X per column. A lane holds at most 255 * S = 2040, and a
// window pixel's weighted sum of them at most 255 * S * S = 16320.
using TLane = uint16_t;
constexpr int32_t kLanes = 4;

// x / (S * S) for x <= 16320. 25 is done as a multiplication by
// ceil(2^20 / 25) and a shift, exact over that range.
template <int32_t S>
constexpr uint32_t DivideByArea(uint32_t x) {
  return x / uint32_t(S * S);
}

constexpr uint32_t kOneTwentyFifth = 41944;  // ceil(2^20 / 25)
static_assert([] {
  for (uint32_t x = 0; x <= 255 * 64; ++x) {
    if (((x * kOneTwentyFifth) >> 20) != x / 25) return false;
  }
  return true;
}());

#if defined(__SSE2__)
template <int32_t S>
inline __m128i DivideByArea(__m128i x) {
  if constexpr (S * S == 4) return _mm_srli_epi16(x, 2);
  if constexpr (S * S == 64) return _mm_srli_epi16(x, 6);
  static_assert(S * S == 4 || S * S == 64 || S * S == 25);
  return _mm_srli_epi16(_mm_mulhi_epu16(x, _mm_set1_epi16(int16_t(kOneTwentyFifth))), 4);
}
#endif

template <int32_t G, int32_t S, int32_t V>
void SumRows(const uint32_t* const* rows, int32_t from, int32_t to, TLane* sums) {
  constexpr TTap vertical = kTaps<G, S>[V];
  int32_t sx = from;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  for (; sx + 2 <= to; sx += 2) {
    __m128i sum = zero;
    for (int32_t t = 0; t < vertical.count; ++t) {
      const __m128i two = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(rows[t] + sx));
      sum = _mm_add_epi16(sum, _mm_mullo_epi16(_mm_unpacklo_epi8(two, zero),
                                               _mm_set1_epi16(int16_t(vertical.weight[size_t(t)]))));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(sums + (sx - from) * kLanes), sum);
  }
#endif
  for (; sx < to; ++sx) {
    for (int32_t c = 0; c < kLanes; ++c) {
      uint32_t sum = 0;
      for (int32_t t = 0; t < vertical.count; ++t)
        sum += vertical.weight[size_t(t)] * ((rows[t][sx] >> (8 * c)) & 0xFF);
      sums[(sx - from) * kLanes + c] = TLane(sum);
    }
  }
}

// One window pixel of column phase H from the column sums starting at its
// group's first screen column; the fourth byte is 0.
template <int32_t G, int32_t S, int32_t H>
inline uint32_t WindowPixel(const TLane* sums) {
  constexpr TTap horizontal = kTaps<G, S>[H];
#if defined(__SSE2__)
  __m128i sum = _mm_setzero_si128();
  for (int32_t u = 0; u < horizontal.count; ++u) {
    const __m128i column =
        _mm_loadl_epi64(reinterpret_cast<const __m128i*>(sums + (horizontal.first + u) * kLanes));
    sum = _mm_add_epi16(sum, _mm_mullo_epi16(column, _mm_set1_epi16(int16_t(horizontal.weight[size_t(u)]))));
  }
  const __m128i mean = DivideByArea<S>(sum);
  return uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(mean, mean))) & 0x00FFFFFFu;
#else
  uint32_t pixel = 0;
  for (int32_t c = 0; c < 3; ++c) {
    uint32_t sum = 0;
    for (int32_t u = 0; u < horizontal.count; ++u) {
      sum += horizontal.weight[size_t(u)] * sums[(horizontal.first + u) * kLanes + c];
    }
    pixel |= DivideByArea<S>(sum) << (8 * c);
  }
  return pixel;
#endif
}

// Window row wy of row phase V, groups [from, to); sums holds room for the
// column sums of the row.
template <int32_t G, int32_t S, int32_t V>
void ScaleRow(const uint32_t* screen, int32_t screenWidth, uint32_t* dst, int32_t wy, int32_t from,
              int32_t to, TLane* sums) {
  constexpr TTap vertical = kTaps<G, S>[V];
  const uint32_t* rows[3] = {};
  for (int32_t t = 0; t < vertical.count; ++t) {
    rows[t] = screen + size_t(wy / G * S + vertical.first + t) * size_t(screenWidth);
  }
  SumRows<G, S, V>(rows, from * S, to * S, sums);
  for (int32_t group = 0; group < to - from; ++group) {
    [&]<size_t... H>(std::index_sequence<H...>) {
      ((dst[(from + group) * G + int32_t(H)] = WindowPixel<G, S, int32_t(H)>(sums + group * S * kLanes)),
       ...);
    }
    (std::make_index_sequence<size_t(G)>());
  }
}

// Scales whole groups [left, right) x [top, bottom) of the window.
template <int32_t G, int32_t S>
void ScaleGroups(const uint32_t* screen, int32_t screenWidth, uint32_t* window, int32_t windowWidth,
                 int32_t left, int32_t top, int32_t right, int32_t bottom, std::vector<uint16_t>& sums) {
  using TRowFunction = void (*)(const uint32_t*, int32_t, uint32_t*, int32_t, int32_t, int32_t, TLane*);
  static constexpr auto kRows = []<size_t... V>(std::index_sequence<V...>) {
    return std::array<TRowFunction, G>{&ScaleRow<G, S, int32_t(V)>...};
  }
  (std::make_index_sequence<size_t(G)>());
  sums.resize(size_t(right - left) / G * S * kLanes);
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
