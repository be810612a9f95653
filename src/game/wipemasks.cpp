/*
 * Loads wipe masks from the packs into the renderer's mask slots and releases them. Rule masks and
 * animated masks both begin at kWipeMaskFirst, so loading one replaces the other there. Without a
 * renderer nothing happens.
 */
#include "game/wipemasks.h"

#include <cstdio>
#include <string>

#include "files/files.h"
#include "files/names.h"
#include "graphics/maskcombine.h"
#include "graphics/slotmap.h"
#include "graphics/voveruv.h"

namespace {

constexpr const char* kMaskExtension = ".sg";

void LoadMask(VOveruv& renderer, int32_t slot, std::string_view pack, std::string member) {
  // The extension is added only to a name that has none.
  if (files::ExtensionDot(member) == std::string::npos) member += kMaskExtension;
  const auto bytes = files::ReadMember(pack, member, false);
  if (!bytes || !renderer.ImageSlots().LoadImageFile(slot, bytes->data(), bytes->size())) {
    // A mask that cannot be read or decoded leaves its slot empty, so an earlier mask is not used
    // in its place.
    renderer.ReleaseSlot(slot);
    return;
  }
  graphics::PrepareMask(renderer.ImageSlots(), slot);
}

}  // namespace

void LoadRuleMask(VOveruv* renderer, std::string_view name) {
  if (renderer) LoadMask(*renderer, slot::kWipeMaskFirst, kRuleMaskPack, kRuleMaskFolder + std::string(name));
}

void LoadAnimatedMask(VOveruv* renderer, const char* pattern) {
  if (!renderer) return;
  for (int32_t frame = 0; frame < slot::kWipeMaskCount; ++frame) {
    char member[64];
    // The pattern must take one integer, the frame number from 0; a name beyond 63 characters is
    // cut.
    std::snprintf(member, sizeof member, pattern, frame);
    LoadMask(*renderer, slot::kWipeMaskFirst + frame, kAnimatedMaskPack, member);
  }
}

void ReleaseAnimatedMask(VOveruv* renderer) {
  if (!renderer) return;
  for (int32_t frame = 0; frame < slot::kWipeMaskCount; ++frame)
    renderer->ReleaseSlot(slot::kWipeMaskFirst + frame);
}
