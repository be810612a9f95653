/*
 * Builds a palette and a per-pixel index list from 24-bit colours. Distinct colours are counted
 * first; up to 256 are kept exactly, while more go through MedianCut, which splits boxes of
 * colours and takes each box's weighted mean. The palette is then sorted, and only after that are
 * indices assigned, since sorting moves the entries. Colours without an exact entry are matched by
 * Nearest, once per distinct colour.
 */
#include "orvimage/palettequantiser.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <unordered_map>

namespace orvimage {
namespace {

constexpr size_t kMaxColours = 256;

int ChannelOf(uint32_t colour, int c) { return int((colour >> (8 * c)) & 0xFF); }

uint32_t Luma(uint32_t c) { return uint32_t(ChannelOf(c, 0) + 4 * ChannelOf(c, 1) + 2 * ChannelOf(c, 2)); }

struct TBox {
  std::vector<std::pair<uint32_t, uint32_t>> colours;  // colour, weight
  int WidestChannel(int& range) const {
    int best = 0;
    // Starting below zero lets channel 0 win even when the box has no spread; on a tie the lower
    // channel stays.
    range = -1;
    for (int c = 0; c < 3; ++c) {
      int lo = 255, hi = 0;
      for (const auto& [colour, weight] : colours) {
        lo = std::min(lo, ChannelOf(colour, c));
        hi = std::max(hi, ChannelOf(colour, c));
      }
      if (hi - lo > range) range = hi - lo, best = c;
    }
    return best;
  }
  uint32_t Mean() const {
    std::array<uint64_t, 3> sum{};
    uint64_t total = 0;
    for (const auto& [colour, weight] : colours) {
      for (int c = 0; c < 3; ++c) sum[size_t(c)] += uint64_t(ChannelOf(colour, c)) * weight;
      total += weight;
    }
    uint32_t mean = 0;
    // Adding half the total rounds to nearest: a sum of 5 over weight 2 gives 6 / 2 = 3. The box
    // must not be empty, or this divides by zero.
    for (int c = 0; c < 3; ++c) mean |= uint32_t((sum[size_t(c)] + total / 2) / total) << (8 * c);
    return mean;
  }
};

std::vector<uint32_t> MedianCut(const std::unordered_map<uint32_t, uint32_t>& counts) {
  std::vector<TBox> boxes(1);
  boxes[0].colours.assign(counts.begin(), counts.end());
  while (boxes.size() < kMaxColours) {
    size_t pick = boxes.size();
    int pickRange = 0;
    for (size_t i = 0; i < boxes.size(); ++i) {
      int range = 0;
      boxes[i].WidestChannel(range);
      // Chooses the box with the widest spread in one channel, the earliest on a tie.
      if (boxes[i].colours.size() > 1 && range > pickRange) pick = i, pickRange = range;
    }
    if (pick == boxes.size()) break;
    int range = 0;
    const int channel = boxes[pick].WidestChannel(range);
    auto& colours = boxes[pick].colours;
    std::sort(colours.begin(), colours.end(), [channel](const auto& a, const auto& b) {
      return ChannelOf(a.first, channel) < ChannelOf(b.first, channel);
    });
    // Split at the weighted median.
    const uint64_t total = std::accumulate(colours.begin(), colours.end(), uint64_t(0),
                                           [](uint64_t s, const auto& c) { return s + c.second; });
    uint64_t running = 0;
    size_t cut = 1;
    // Stays between 1 and size - 1, so neither half is empty. Weights 5, 1, 1, 1 cut after the
    // first colour, since 5 * 2 >= 8; weights 1, 1, 6, 1 reach the bound and cut before the last.
    for (; cut < colours.size() - 1; ++cut) {
      running += colours[cut - 1].second;
      if (running * 2 >= total) break;
    }
    TBox upper;
    upper.colours.assign(colours.begin() + std::ptrdiff_t(cut), colours.end());
    colours.resize(cut);
    // May move the boxes in memory, so the reference to colours must not be used after this.
    boxes.push_back(std::move(upper));
  }
  std::vector<uint32_t> palette;
  for (const TBox& box : boxes) palette.push_back(box.Mean());
  return palette;
}

uint8_t Nearest(const std::vector<uint32_t>& palette, uint32_t colour) {
  int best = 0;
  // Above the largest possible distance, 3 * 255 * 255 = 195075, so the first entry is taken at
  // once. Ties keep the lower index.
  int bestDistance = 1 << 30;
  for (size_t i = 0; i < palette.size(); ++i) {
    int distance = 0;
    for (int c = 0; c < 3; ++c) {
      const int d = ChannelOf(palette[i], c) - ChannelOf(colour, c);
      distance += d * d;
    }
    if (distance < bestDistance) bestDistance = distance, best = int(i);
  }
  return uint8_t(best);
}

}  // namespace

TPalette QuantiseColours(const std::vector<uint32_t>& colours) {
  std::unordered_map<uint32_t, uint32_t> counts;
  // Masking the top byte makes pixels that differ only in coverage count as one colour.
  for (uint32_t c : colours) ++counts[c & 0x00FFFFFF];
  TPalette result;
  if (counts.size() <= kMaxColours) {
    for (const auto& entry : counts) result.colours.push_back(entry.first);
  } else {
    result.colours = MedianCut(counts);
  }
  // Darkest first, so that smooth shading gives small index steps.
  std::sort(result.colours.begin(), result.colours.end(),
            [](uint32_t a, uint32_t b) { return Luma(a) != Luma(b) ? Luma(a) < Luma(b) : a < b; });
  std::unordered_map<uint32_t, uint8_t> lookup;
  for (size_t i = 0; i < result.colours.size(); ++i) lookup[result.colours[i]] = uint8_t(i);
  result.indices.reserve(colours.size());
  for (uint32_t c : colours) {
    const uint32_t key = c & 0x00FFFFFF;
    auto found = lookup.find(key);
    // Storing the result saves searching the whole palette again for each repeat of the colour.
    if (found == lookup.end()) found = lookup.emplace(key, Nearest(result.colours, key)).first;
    result.indices.push_back(found->second);
  }
  return result;
}

}  // namespace orvimage
