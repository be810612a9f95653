#pragma once
// The open archives, in the order they were first used. An archive is opened
// on first use of any of its members and stays open until the list is
// cleared at shut-down (or the archive is closed by name).
#include <cstdint>
#include <string_view>

#include "files/packarchive.h"
#include "qelib/tlistobject.h"

class TPackList {
public:
  // Index of the open archive with this path (folded to upper case), or -1.
  int32_t IndexOf(std::string_view virtualPath);
  // Opens and appends the archive unless it is open already; false when it
  // cannot be opened.
  bool Ensure(std::string_view virtualPath, bool retry);
  // The open archive with this path, or null.
  TPackArchive* Get(std::string_view virtualPath);
  void Close(std::string_view virtualPath);
  // Entries of the open archive, 0 when it is not open.
  int32_t Count(std::string_view virtualPath);
  const char* NameAt(std::string_view virtualPath, int32_t index);
  int32_t Size() const { return archives.Count(); }
  void Clear() { archives.Clear(); }

private:
  qelib::TListObject<TPackArchive> archives;
};
