#pragma once
// Reduces a picture's colours to at most 256 palette entries: exactly when
// it has that few, otherwise by median cut with nearest-colour mapping.
#include <cstdint>
#include <vector>

namespace orvimage {

struct TPalette {
  std::vector<uint32_t> colours;  // 0x00RRGGBB, at most 256, darkest first
  std::vector<uint8_t> indices;   // one per input colour, in input order
};

// colours are 0x00RRGGBB (other bits ignored).
TPalette QuantiseColours(const std::vector<uint32_t>& colours);

}  // namespace orvimage
