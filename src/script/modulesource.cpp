/*
 * Turns module names into stored file names and back, and keeps modules in a list in memory. A
 * lookup completes the asked name with "ocb" before comparing it with the stored names, while a
 * visit strips the extension again.
 */
#include "script/modulesource.h"

#include <algorithm>

namespace script {

namespace {

bool HasPeriod(const qelib::TString& name) {
  for (size_t i = 0; i < name.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (c >= 0x80) {
      ++i;  // the trail byte of a two-byte character is never a period
    } else if (c == '.') {
      return true;
    }
  }
  return false;
}

}  // namespace

qelib::TString ModuleFileName(const qelib::TString& name, const qelib::TString& extension) {
  return HasPeriod(name) ? name : name + "." + extension;
}

// For "a.b.ocb" the scan ends with the period at index 3 and gives "a.b"; without a period the
// whole name comes back.
qelib::TString ModuleNameOf(const qelib::TString& fileName) {
  size_t period = qelib::TString::npos;
  for (size_t i = 0; i < fileName.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(fileName[i]);
    if (c >= 0x80) {
      ++i;
    } else if (c == '.') {
      period = i;
    }
  }
  return period == qelib::TString::npos ? fileName : fileName.substr(0, period);
}

void TMemoryModuleSource::Add(const qelib::TString& fileName, TBytes image) {
  // Removing first keeps stored names unique; a module added again moves to the end of the
  // visiting order.
  Remove(fileName);
  entries.emplace_back(fileName, std::move(image));
}

void TMemoryModuleSource::Remove(const qelib::TString& fileName) {
  std::erase_if(entries, [&](const auto& entry) { return entry.first == fileName; });
}

std::optional<TBytes> TMemoryModuleSource::Find(const qelib::TString& name) {
  // "start" and "start.ocb" both lead to the entry "start.ocb".
  const qelib::TString fileName = ModuleFileName(name, "ocb");
  for (const auto& [stored, image] : entries) {
    if (stored == fileName) return image;
  }
  return std::nullopt;
}

void TMemoryModuleSource::ForEach(const std::function<void(const qelib::TString&, const TBytes&)>& visit) {
  for (const auto& [stored, image] : entries) visit(ModuleNameOf(stored), image);
}

}  // namespace script
