/*
 * Fills the renderer's image slots with pictures read from pack files. LoadInterfaceImages walks
 * the fixed table and then the window styles, and each picture goes through LoadInterfaceImage to
 * LoadPackPicture; a failure is noted by name and the loading goes on.
 */
#include "screens/interfaceimages.h"

#include <array>

#include "files/files.h"
#include "graphics/voveruv.h"
#include "text/windowstyle.h"

namespace screens {

namespace {

constexpr std::string_view kPack = "misc/grp.pk";

struct TInterfaceImage {
  int32_t slot;
  std::string_view name;
};

// In loading order; two slots may show the same picture.
constexpr std::array<TInterfaceImage, 32> kInterfaceImages{{
    {40, "frame_button_normal"},
    {41, "frame_button_rollover"},
    {42, "frame_button_down"},
    {43, "frame_button_disable"},
    {48, "frame_nameplate"},
    {44, "frame_newtext"},
    {45, "frame_click_0"},
    {46, "frame_click_0"},
    {8, "backlog_base"},
    {9, "backlog_bar"},
    {10, "backlog_button_normal"},
    {11, "backlog_button_down"},
    {56, "save_base"},
    {57, "load_base"},
    {58, "save_button_normal"},
    {59, "load_button_normal"},
    {60, "save_button_rollover"},
    {61, "load_button_rollover"},
    {62, "save_button_down"},
    {63, "load_button_down"},
    {64, "load_plate_normal"},
    {65, "load_plate_rollover"},
    {66, "load_plate_rollover"},
    {92, "confirm_base"},
    {93, "confirm_button_normal"},
    {94, "confirm_button_down"},
    {95, "confirm_button_down"},
    {50, "config_base"},
    {51, "config_slider"},
    {52, "config_button_normal"},
    {53, "config_button_down"},
    {54, "config_button_down"},
}};

}  // namespace

// The slot is released before reading, so a failed load leaves it empty instead of showing the
// previous picture. The name "save_base" is looked up as "save_base.sg".
bool LoadPackPicture(VOveruv& renderer, int32_t slot, std::string_view pack, std::string_view name) {
  renderer.ReleaseSlot(slot);
  const std::string member = std::string(name) + ".sg";
  const auto bytes = files::ReadMember(pack, member, false);
  return bytes && renderer.ImageSlots().LoadImageFile(slot, bytes->data(), bytes->size());
}

bool LoadInterfaceImage(VOveruv& renderer, int32_t slot, std::string_view name) {
  return LoadPackPicture(renderer, slot, kPack, name);
}

// A name is added once per failed slot: if "frame_click_0" is missing, it appears twice, for slots
// 45 and 46. An empty result means everything loaded.
std::vector<std::string> LoadInterfaceImages(VOveruv& renderer) {
  std::vector<std::string> missing;
  const auto load = [&](int32_t slot, std::string_view name) {
    if (!LoadInterfaceImage(renderer, slot, name)) missing.emplace_back(name);
  };
  for (const TInterfaceImage& image : kInterfaceImages) load(image.slot, image.name);
  // Styles come last, so a style whose frameSlot is also in the table replaces that picture.
  for (int32_t i = 0; i < WindowStyleCount(); ++i) {
    const TWindowStyle& style = *WindowStyle(i);
    load(style.frameSlot, style.frameImage);
  }
  return missing;
}

}  // namespace screens
