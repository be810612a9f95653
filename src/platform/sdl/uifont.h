#pragma once
// The font of the menu bar and dialogs. Its atlas holds only the characters
// they show: printable ASCII from the start, and every other character once
// a string that uses it is handed over, the atlas being rebuilt before the
// next frame. Start-up so rasterises a few hundred glyphs rather than every
// Japanese one the font has.
#include <imgui.h>

#include <set>
#include <string>
#include <string_view>

namespace platform {

class TUiFont {
public:
  // Finds the font file; the first Refresh builds the atlas. pixelSize is in
  // window units; the glyphs are rasterised at scale device pixels per unit.
  void Open(float pixelSize, float scale);
  // The window moved to a screen of another scale: the atlas is rebuilt.
  void SetScale(float scale);
  // Adds the characters of a UTF-8 string to those the atlas must hold.
  void Use(std::string_view utf8);
  // Before an ImGui frame begins: rebuilds the atlas when characters were
  // added.
  void Refresh();

private:
  std::string path;
  float size = 0.0f;
  float deviceScale = 1.0f;
  std::set<ImWchar> characters;
  bool stale = true;
  // Pairs of first and last character, zero-terminated; ImGui reads them
  // when it builds the atlas.
  ImVector<ImWchar> ranges;
};

}  // namespace platform
