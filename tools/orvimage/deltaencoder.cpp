// Coding 4: palette indices coded as deltas through a Huffman code tree, with
// counted runs of one repeated delta where they cost fewer bits.
#include <algorithm>
#include <array>
#include <memory>
#include <queue>

#include "orvimage/palettequantiser.h"
#include "orvimage/sgencoder.h"

namespace orvimage {
namespace {

constexpr uint32_t kTerminator = 256;
constexpr size_t kSymbols = 257;
// Runs are stored as their count minus this, so a run of 3 is written as 0.
constexpr int32_t kMinimumRun = 3;
// The widest count field has 16 bits and holds the count minus 3, hence 65538 as the longest run.
constexpr int32_t kMaximumRun = 65535 + kMinimumRun;
// The price SplitRow sees for a symbol without a code. Deltas do not depend on the code lengths,
// so each delta of the second pass already got a code in the first; only the terminator can be
// charged this much.
constexpr int kUnknownCodeLength = 20;
// Leaves count down from here, symbol 256 being 0xFEFF. At most 257 leaves need 512 slots, so pair
// indices stay far below the leaf values.
constexpr uint32_t kLeafBase = 0xFFFF;

using TLengths = std::array<int, kSymbols>;

// One stretch of a row: literal deltas, or a run of count pixels that each
// add delta.
struct TSegment {
  bool run = false;
  std::vector<uint8_t> deltas;
  int32_t count = 0;
  uint8_t delta = 0;
};

// Picks the count field's width: 0 to 3 takes 2 bits, 4 to 15 takes 4, 16 to 255 takes 8, and
// anything larger 16. A run of 20 has extra 17, so index 2 and 8 bits.
int CountWidthIndex(int32_t extra) { return extra < 4 ? 0 : extra < 16 ? 1 : extra < 256 ? 2 : 3; }
int CountWidth(int32_t extra) { return 2 << CountWidthIndex(extra); }

// Walks the row once, weighing a run against literals wherever at least three equal deltas follow.
// Literal deltas are gathered into the open literal segment, so two literal segments never stand
// side by side; WriteRow depends on that.
std::vector<TSegment> SplitRow(const uint8_t* indices, int32_t width, const TLengths& lengths) {
  std::vector<uint8_t> deltas(static_cast<size_t>(width));
  uint8_t previous = 0;
  for (int32_t i = 0; i < width; ++i) {
    // Differences wrap modulo 256, so going from 250 to 4 gives 10. The previous index starts at 0
    // in each row, which lets a row be decoded without the one above it.
    deltas[size_t(i)] = uint8_t(indices[i] - previous);
    previous = indices[i];
  }
  std::vector<TSegment> segments;
  int32_t i = 0;
  while (i < width) {
    int32_t same = 1;
    while (i + same < width && same < kMaximumRun && deltas[size_t(i + same)] == deltas[size_t(i)]) ++same;
    const bool inLiteral = !segments.empty() && !segments.back().run;
    if (same >= kMinimumRun) {
      // The 3 is two bits for the width index and one for the mode that follows. With all lengths
      // at 8 and a literal open, three equal deltas cost 8 + 3 + 2 + 8 = 21 bits as a run against
      // 24 as literals, so the run wins.
      const int runCost = (inLiteral ? lengths[kTerminator] : 0) + 3 + CountWidth(same - kMinimumRun) +
                          lengths[deltas[size_t(i)]];
      const int literalCost = same * lengths[deltas[size_t(i)]] + (inLiteral ? 0 : 1);
      if (runCost < literalCost) {
        TSegment run;
        run.run = true;
        run.count = same;
        run.delta = deltas[size_t(i)];
        segments.push_back(run);
        i += same;
        continue;
      }
    }
    if (!inLiteral) segments.emplace_back();
    // Only one delta is taken, so the rest of the stretch is weighed again from the next position.
    segments.back().deltas.push_back(deltas[size_t(i)]);
    ++i;
  }
  return segments;
}

// Has to count exactly the symbols WriteRow emits: one delta per run, each literal delta, and a
// terminator only when another segment follows. A symbol written but not counted would have no
// code in the tree.
void CountSymbols(const std::vector<TSegment>& segments, std::array<uint64_t, kSymbols>& counts) {
  for (size_t s = 0; s < segments.size(); ++s) {
    const TSegment& segment = segments[s];
    if (segment.run) {
      ++counts[segment.delta];
      continue;
    }
    for (uint8_t d : segment.deltas) ++counts[d];
    if (s + 1 < segments.size()) ++counts[kTerminator];
  }
}

// The code tree as stored: node pairs, root pair at 0 and 1, leaves as
// 0xFFFF - symbol; plus each symbol's code (bits, length).
struct TCodeTree {
  std::vector<uint16_t> nodes;
  std::array<uint64_t, kSymbols> code{};
  TLengths length{};
};

struct THuffNode {
  uint64_t weight;
  int symbol;  // -1 for inner nodes
  std::unique_ptr<THuffNode> zero, one;
};

// Fills the given slot with either a leaf or the index of a new pair appended at the end, then
// descends into that pair. Symbol 65 becomes 0xFFBE. Slots are passed as indices because resize
// may move the array. The depth reached is the code's length, with the branch at the root as its
// highest bit.
void Place(TCodeTree& tree, const THuffNode& node, size_t slot, uint64_t code, int depth) {
  if (node.symbol >= 0) {
    tree.nodes[slot] = uint16_t(kLeafBase - uint32_t(node.symbol));
    tree.code[size_t(node.symbol)] = code;
    tree.length[size_t(node.symbol)] = depth;
    return;
  }
  const size_t pair = tree.nodes.size();
  tree.nodes.resize(pair + 2);
  tree.nodes[slot] = uint16_t(pair);
  Place(tree, *node.zero, pair, code << 1, depth + 1);
  Place(tree, *node.one, pair + 1, (code << 1) | 1, depth + 1);
}

// Merges the two lightest nodes until two are left; these become the stored root pair, so a code
// has at least one bit. At least one count must be non-zero, or there is no root to place.
TCodeTree BuildTree(const std::array<uint64_t, kSymbols>& counts) {
  auto heavier = [](const std::unique_ptr<THuffNode>& a, const std::unique_ptr<THuffNode>& b) {
    // The standard heap keeps its largest element in front, so ordering by "heavier" brings out
    // the lightest. Equal weights are settled by symbol, the smaller first, with inner nodes (-1)
    // ahead of leaves.
    return a->weight != b->weight ? a->weight > b->weight : a->symbol > b->symbol;
  };
  std::vector<std::unique_ptr<THuffNode>> heap;
  for (size_t s = 0; s < kSymbols; ++s) {
    if (counts[s])
      heap.push_back(std::make_unique<THuffNode>(THuffNode{counts[s], int(s), nullptr, nullptr}));
  }
  // A single symbol still needs a root with two children: both decode to it.
  if (heap.size() == 1) {
    // Both leaves carry the same symbol, and the one placed second overwrites the first, leaving
    // code 1 with length 1.
    heap.push_back(std::make_unique<THuffNode>(THuffNode{0, heap[0]->symbol, nullptr, nullptr}));
  }
  std::make_heap(heap.begin(), heap.end(), heavier);
  while (heap.size() > 2) {
    std::pop_heap(heap.begin(), heap.end(), heavier);
    auto a = std::move(heap.back());
    heap.pop_back();
    std::pop_heap(heap.begin(), heap.end(), heavier);
    auto b = std::move(heap.back());
    heap.pop_back();
    // Braced initialisers are evaluated left to right, so both weights are read before the
    // pointers are moved away.
    auto inner =
        std::make_unique<THuffNode>(THuffNode{a->weight + b->weight, -1, std::move(a), std::move(b)});
    heap.push_back(std::move(inner));
    std::push_heap(heap.begin(), heap.end(), heavier);
  }
  TCodeTree tree;
  tree.length.fill(kUnknownCodeLength);
  tree.nodes.resize(2);
  Place(tree, *heap[0], 0, 0, 1);
  Place(tree, *heap[1], 1, 1, 1);
  return tree;
}

// Fills bytes from the top bit down, appending a byte only when a bit needs it: Bits(5, 3) on a
// new writer leaves 0xA0. A new writer starts a new byte, so rows begin on byte boundaries.
class TBitWriter {
public:
  explicit TBitWriter(std::vector<uint8_t>& out) : out(out) {}
  void Bits(uint64_t value, int count) {
    for (int i = count - 1; i >= 0; --i) Bit((value >> i) & 1);
  }
  void Bit(uint64_t b) {
    if (used == 0) out.push_back(0);
    if (b != 0) out.back() |= uint8_t(0x80 >> used);
    used = (used + 1) & 7;
  }

private:
  std::vector<uint8_t>& out;
  int used = 0;
};

// The first bit gives the opening mode, so there must be at least one segment.
void WriteRow(const std::vector<TSegment>& segments, const TCodeTree& tree, std::vector<uint8_t>& out) {
  TBitWriter bits(out);
  auto symbol = [&](uint32_t s) { bits.Bits(tree.code[s], tree.length[s]); };
  bits.Bit(segments.front().run ? 0 : 1);
  for (size_t s = 0; s < segments.size(); ++s) {
    const TSegment& segment = segments[s];
    const bool last = s + 1 == segments.size();
    if (!segment.run) {
      for (uint8_t d : segment.deltas) symbol(d);
      // No mode bit follows the terminator, because only a run can come after a literal. The last
      // literal goes without a terminator, as the picture's width ends the row.
      if (!last) symbol(kTerminator);
      continue;
    }
    const int32_t extra = segment.count - kMinimumRun;
    // For a run of 20 this writes 10, then 17 as 00010001, then the delta's code.
    bits.Bits(uint32_t(CountWidthIndex(extra)), 2);
    bits.Bits(uint32_t(extra), CountWidth(extra));
    symbol(segment.delta);
    // The mode of what follows (1 = literal); written after the last run
    // too, so the row reads the same whether or not a decoder looks at it.
    bits.Bit(!last && !segments[s + 1].run ? 1 : 0);
  }
}

}  // namespace

std::vector<uint8_t> EncodePaletteDelta(const TPixelPlane& image) {
  const size_t w = size_t(image.width), h = size_t(image.height);
  // The pixels are looked at only when the picture is marked as having alpha; one whose alpha is
  // 255 throughout is still accepted.
  if (image.alpha &&
      std::any_of(image.pixels.begin(), image.pixels.end(), [](uint32_t p) { return (p >> 24) != 255; })) {
    throw TEncodeError("coding 4 holds opaque pictures only; this one has transparent pixels");
  }
  const TPalette palette = QuantiseColours(image.pixels);
  // Two passes: the first finds which symbols are common, the second decides
  // runs against the code lengths that follow from that.
  TLengths lengths;
  lengths.fill(8);
  std::vector<std::vector<TSegment>> rows(h);
  TCodeTree tree;
  for (int pass = 0; pass < 2; ++pass) {
    std::array<uint64_t, kSymbols> counts{};
    for (size_t y = 0; y < h; ++y) {
      rows[y] = SplitRow(&palette.indices[y * w], image.width, lengths);
      CountSymbols(rows[y], counts);
    }
    // An empty picture counts no symbols, and BuildTree needs at least one.
    if (h == 0 || w == 0) counts[0] = 1;
    // The tree is built from the rows split in this same pass, so after the loop each symbol in
    // rows has a code in tree.
    tree = BuildTree(counts);
    lengths = tree.length;
  }
  std::vector<uint8_t> out;
  // The palette takes 256 entries whatever the number of colours used, with zeros filling the
  // rest.
  for (size_t i = 0; i < 256; ++i) PutU32(out, i < palette.colours.size() ? palette.colours[i] : 0);
  const size_t table = out.size();
  out.resize(table + h * 4);
  // Row offsets count from the start of the tree, not of the output. A tree of two nodes takes 4
  // bytes, so the first row's offset is then 4.
  const size_t treeStart = out.size();
  for (uint16_t node : tree.nodes) PutU16(out, node);
  for (size_t y = 0; y < h; ++y) {
    SetU32(out, table + y * 4, uint32_t(out.size() - treeStart));
    WriteRow(rows[y], tree, out);
  }
  return out;
}

}  // namespace orvimage
