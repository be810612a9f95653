// Feeds arbitrary text to the bindings-file parser: whatever it keeps, the
// file it writes reads back without a bad line and with the same bindings.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "config/bindings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<TBindingError> errors;
  const TBindings bindings =
      TBindings::Parse(std::string_view(reinterpret_cast<const char*>(data), size), errors);
  std::vector<TBindingError> again;
  const TBindings written = TBindings::Parse(bindings.Text(), again);
  if (!again.empty()) std::abort();
  for (int32_t i = 0; i < kActionCount; ++i) {
    if (written.InputsOf(static_cast<TAction>(i)) != bindings.InputsOf(static_cast<TAction>(i))) std::abort();
  }
  return 0;
}
