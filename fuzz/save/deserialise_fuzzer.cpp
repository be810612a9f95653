// Reads arbitrary bytes as a record stream described by a table with every
// kind of entry, with and without a filter. Whatever the bytes, reading must
// stay inside them; a stream that reads completely must write back out to a
// stream that reads back to the same state.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "save/dumpedobject.h"
#include "save/pushobject.h"
#include "save/recordstream.h"
#include "save/savablestring.h"

namespace {

constexpr int32_t kBlockSize = 16;
constexpr int32_t kStringCount = 3;

struct TState {
  uint8_t pointedBlock[kBlockSize] = {};
  uint8_t* blockPointer = pointedBlock;
  uint8_t block[kBlockSize] = {};
  int32_t int32 = 0;
  int16_t int16 = 0;
  float real = 0;
  qelib::TString strings[kStringCount];
  TDumpedObject dumped;
  TPushObject pushed;
  TSavableString text;

  std::vector<TRecordEntry> Table() {
    return {BlockAtRecord("GMFL", &blockPointer, kBlockSize),
            BlockRecord("BLCK", block, kBlockSize),
            Int32Record("IN32", &int32),
            Int16Record("IN16", &int16),
            FloatRecord("REAL", &real),
            StringsRecord("STRS", strings, kStringCount),
            ObjectRecord("sDMP", dumped),
            ObjectRecord("sPUS", pushed),
            ObjectRecord("sTXT", text),
            EndRecord()};
  }
};

std::vector<uint8_t> Written(TState& state) {
  const std::vector<TRecordEntry> table = state.Table();
  std::vector<uint8_t> out(static_cast<size_t>(SerialisedSize(table.data())));
  int32_t position = 0;
  Serialise(table.data(), out.data(), static_cast<int32_t>(out.size()), position);
  if (position != static_cast<int32_t>(out.size())) std::abort();
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1u << 20)) return 0;
  // The first byte picks the filter; the rest is the stream.
  static const uint32_t kFilters[][4] = {{TagValue("STRS"), 0}, {TagValue("sPUS"), TagValue("IN16"), 0}, {0}};
  const uint8_t choice = data[0];
  const uint8_t* stream = data + 1;
  const auto length = static_cast<int32_t>(size - 1);
  const uint32_t* filter = choice < std::size(kFilters) ? kFilters[choice] : nullptr;

  // Copy the stream so that the sanitizer sees its exact end.
  const std::vector<uint8_t> bytes(stream, stream + length);
  TState state;
  int32_t position = 0;
  const std::vector<TRecordEntry> table = state.Table();
  const bool ok = Deserialise(TLoadContext{}, bytes.data(), position, length, table.data(), filter);
  if (position < 0 || position > length) std::abort();
  if (!ok || filter) return 0;

  const std::vector<uint8_t> first = Written(state);
  TState copy;
  int32_t again = 0;
  const std::vector<TRecordEntry> copyTable = copy.Table();
  if (!Deserialise(TLoadContext{}, first.data(), again, static_cast<int32_t>(first.size()), copyTable.data(),
                   nullptr)) {
    std::abort();
  }
  if (again != static_cast<int32_t>(first.size()) || Written(copy) != first) std::abort();
  return 0;
}
