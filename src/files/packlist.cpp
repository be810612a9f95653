/*
 * Keeps one open archive per path. Paths are folded to upper case before they are compared, so
 * "gfx.pak" and "GFX.PAK" name the same archive. Apart from Ensure, the calls here open nothing:
 * for an archive that is not open they return null, 0 or -1, or do nothing.
 */
#include "files/packlist.h"

#include <memory>

#include "files/names.h"

int32_t TPackList::IndexOf(std::string_view virtualPath) {
  const qelib::TString folded = files::FoldUpper(virtualPath);
  for (int32_t i = 0; i < archives.Count(); ++i) {
    if (archives.At(i)->Path() == folded) return i;
  }
  return -1;
}

bool TPackList::Ensure(std::string_view virtualPath, bool retry) {
  if (IndexOf(virtualPath) >= 0) return true;
  auto archive = std::make_unique<TPackArchive>();
  if (!archive->Open(virtualPath, retry)) return false;
  // The list takes ownership only after a successful open; a failed archive is freed and leaves no
  // entry, so a later call tries again.
  archives.Append(archive.release());
  return true;
}

TPackArchive* TPackList::Get(std::string_view virtualPath) {
  const int32_t index = IndexOf(virtualPath);
  return index < 0 ? nullptr : archives.At(index);
}

void TPackList::Close(std::string_view virtualPath) {
  const int32_t index = IndexOf(virtualPath);
  if (index >= 0) archives.RemoveAt(index, true);
}

int32_t TPackList::Count(std::string_view virtualPath) {
  const TPackArchive* archive = Get(virtualPath);
  return archive ? archive->Count() : 0;
}

const char* TPackList::NameAt(std::string_view virtualPath, int32_t index) {
  const TPackArchive* archive = Get(virtualPath);
  return archive ? archive->NameAt(index) : nullptr;
}
