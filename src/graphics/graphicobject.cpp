/*
 * Turns a caller's name for a picture into a pack member, reads it and hands the bytes to the
 * derived class's Parse. A load by name runs in a fixed order: resolve the name, Release,
 * Remember, read, Parse. The remembered archive, name and adjustments are what Reload feeds back
 * into that same path.
 */
#include "graphics/graphicobject.h"

#include "files/files.h"

namespace {

// Held without its dot, since a name may already end in one.
constexpr std::string_view kImageExtension = "sg";
constexpr std::string_view kOverlayFolder = "mask/";

}  // namespace

qelib::TString TGraphicObject::ExtendedName(std::string_view name) {
  qelib::TString extended(name);
  // A dot anywhere counts, folders included, so "v1.2/bg" stays as it is. An empty name also takes
  // this branch, which keeps back() below from being called on an empty view.
  if (name.find('.') == std::string_view::npos) {
    extended += '.';
    extended += kImageExtension;
  } else if (name.back() == '.') {
    // The dot is already there: only the extension is missing.
    extended += kImageExtension;
  }
  return extended;
}

qelib::TString TGraphicObject::OverlayName(std::string_view extendedName) {
  // For "bg/a.sg" the slash is at 2 and at becomes 3, which gives "bg/" + "mask/" + "a.sg".
  const size_t slash = extendedName.rfind('/');
  const size_t at = slash == std::string_view::npos ? 0 : slash + 1;
  qelib::TString overlay(extendedName.substr(0, at));
  overlay += kOverlayFolder;
  overlay += extendedName.substr(at);
  return overlay;
}

std::optional<std::vector<uint8_t>> TGraphicObject::ReadByName(std::string_view archive,
                                                               std::string_view name,
                                                               qelib::TString* nameRead) {
  // The usual spelling is tried without a dialog, so that a name which only
  // exists as given still loads; only the last attempt may ask the player.
  const qelib::TString extended = ExtendedName(name);
  if (auto bytes = files::ReadMember(archive, extended, false)) {
    if (nameRead) *nameRead = extended;
    return bytes;
  }
  // A name that already has its extension is tried twice under the same spelling, the second time
  // with the dialog allowed.
  if (auto bytes = files::ReadMember(archive, name, true)) {
    if (nameRead) *nameRead = qelib::TString(name);
    return bytes;
  }
  return std::nullopt;
}

void TGraphicObject::Remember(std::string_view archiveName, std::string_view fileName,
                              const TGraphicAdjustments* given) {
  archive = qelib::TString(archiveName);
  name = qelib::TString(fileName);
  hasAdjustments = given != nullptr;
  adjustments = given ? *given : TGraphicAdjustments{};
}

void TGraphicObject::Forget() {
  archive.clear();
  name.clear();
  hasAdjustments = false;
  adjustments = TGraphicAdjustments{};
}

files::TMemberPath TGraphicObject::MemberOf(std::string_view archive, std::string_view name) {
  if (name.find(':') == std::string_view::npos) return {qelib::TString(archive), qelib::TString(name)};
  return files::ArchiveMemberPath(archive, name, {});
}

void TGraphicObject::LoadByName(VOveruv* renderer, std::string_view archiveName, std::string_view fileName,
                                const TGraphicAdjustments* given) {
  // Resolved into copies before Release: the views may point at this object's own archive and
  // name, which Release clears.
  const files::TMemberPath where = MemberOf(archiveName, fileName);
  Release(renderer);
  // Remembered before the read, so a file that cannot be read keeps its name and Reload can try it
  // again.
  Remember(where.archive, where.member, given);
  if (auto bytes = ReadByName(where.archive, where.member, nullptr)) Parse(renderer, *bytes, given);
}

void TGraphicObject::LoadFromMemory(VOveruv* renderer, std::span<const uint8_t> bytes,
                                    const TGraphicAdjustments* given) {
  // No name is remembered on this path, so Reload has nothing to fetch the picture from.
  Release(renderer);
  Parse(renderer, bytes, given);
}

void TGraphicObject::Release(VOveruv*) { Forget(); }

void TGraphicObject::Reload(VOveruv* renderer) {
  if (name.empty()) return;
  // LoadByName releases first, which forgets the stored values.
  const qelib::TString archiveCopy = archive, nameCopy = name;
  // Copied as well, because a pointer to the member would show default values to Parse once
  // Release has run.
  const std::optional<TGraphicAdjustments> given =
      hasAdjustments ? std::optional<TGraphicAdjustments>(adjustments) : std::nullopt;
  LoadByName(renderer, archiveCopy, nameCopy, given ? &*given : nullptr);
}

bool TGraphicObject::DrawCurrent(VOveruv& renderer, int32_t x, int32_t y, float opacity, bool* started,
                                 bool withOverlay) {
  return Draw(renderer, 0, x, y, opacity, started, withOverlay);
}
