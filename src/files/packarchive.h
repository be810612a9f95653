#pragma once
// One open pack archive ("fPK " or "fPK2"): its sorted entry table and its
// names, kept in memory; the members' bytes stay in the file. The reader reads
// strictly forwards and trusts nothing in the file: a name outside the names
// area or not terminated inside it makes Open fail, and a member lying beyond
// the end of the file is reported as not found.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

#include "files/bytesource.h"
#include "qelib/tstring.h"

// The result of a lookup: offset from the start of the file, and size.
struct TPackMember {
  bool found = false;
  int64_t offset = -1;
  int64_t size = 0;
};

class TPackArchive {
public:
  struct TEntry {
    uint64_t nameOffset = 0;
    uint64_t dataOffset = 0;
    uint64_t size = 0;
  };

  // Clears the object and reads the archive named by the virtual path through
  // the file layer (with the file-error dialog when retry is true). False on
  // any failure, with the object cleared.
  bool Open(std::string_view virtualPath, bool retry);
  // The same from a file on disk (tools) or from bytes in memory (tests,
  // fuzzing); no dialogs.
  bool OpenFile(const std::filesystem::path& file);
  bool OpenMemory(std::span<const uint8_t> bytes);
  bool OpenSource(TByteSource& source);
  void Clear();

  TPackMember Find(std::string_view name) const;
  int64_t OffsetOf(std::string_view name) const { return Find(name).offset; }
  int64_t SizeOf(std::string_view name) const { return Find(name).size; }

  int32_t Count() const { return count; }
  // The index-th name in table order, or null when out of range.
  const char* NameAt(int32_t index) const;
  // The index-th entry as stored, or null when out of range.
  const TEntry* EntryAt(int32_t index) const;
  // True when the index-th member lies wholly inside the file.
  bool Readable(int32_t index) const;

  const qelib::TString& Path() const { return path; }
  uint64_t DataBase() const { return dataBase; }
  bool UpperCaseNames() const { return upperCaseNames; }
  // How the archive was written, so a tool can rewrite it the same way.
  bool Variant2() const { return variant2; }
  uint32_t ListKey() const { return listKey; }
  uint32_t NamesKey() const { return namesKey; }

private:
  bool Parse(TByteSource& source);
  bool ReadList(const std::vector<uint8_t>& chunk);
  bool ReadNames(const std::vector<uint8_t>& chunk);
  bool CheckNames() const;

  qelib::TString path;
  uint64_t dataBase = 0;
  bool upperCaseNames = false;
  int32_t count = 0;
  std::vector<TEntry> entries;
  std::vector<uint8_t> names;

  uint64_t fileSize = 0;
  bool variant2 = false;
  uint32_t listKey = 0;
  uint32_t namesKey = 0;
};

// Compares a key with a zero-terminated name the way lookups do: bytes as
// unsigned values; a key that ends first is smaller.
int ComparePackName(std::string_view key, const char* name);
