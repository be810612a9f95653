#include "app/textoutfile.h"

#include <cstdio>
#include <stdexcept>

#include "app/jsonstring.h"

TTextOutFile::TTextOutFile(std::filesystem::path path)
    : file(std::move(path)), out(file, std::ios::binary | std::ios::trunc) {
  if (!out) throw std::runtime_error(file.string() + ": cannot create the text-out file");
}

void TTextOutFile::PageShown(const TPage& page) {
  if (failed) return;
  out << TextOutLine(page) << '\n';
  if (out.flush()) return;
  // A full disc: said once, and the game goes on.
  failed = true;
  std::fprintf(stderr, "orv: %s: cannot write the text-out file; it stops here\n", file.c_str());
}

// A page in a translation names its language; the game's own has none.
std::string TextOutLine(const TPage& page) {
  const std::string language = page.language.empty() ? "" : ", \"language\": " + JsonString(page.language);
  return "{\"name\": " + JsonString(page.name) + ", \"text\": " + JsonString(page.text) +
         ", \"module\": " + std::to_string(page.module) + ", \"message\": " + std::to_string(page.message) +
         language + "}";
}
