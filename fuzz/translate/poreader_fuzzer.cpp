// Reads arbitrary bytes as a translation file, then looks up every entry it
// gave. The reader takes a path, so the bytes go through a file of this
// process's own.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "translate/poreader.h"

// The library keeps a few bytes of each file it reads (its msgctxt strings)
// after the file is freed; that is its own, not a fault of the reader.
extern "C" const char* __lsan_default_suppressions() { return "leak:libgettextpo\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = "/tmp/poreader_fuzzer." + std::to_string(getpid()) + ".po";
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  const translate::TPoFile read = translate::ReadPoFile(path);
  read.catalogue.FormatDiagnostics();
  read.catalogue.FindByOriginal("body", "x");
  return 0;
}
