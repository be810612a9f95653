#pragma once
// The interface pictures loaded once at boot: full-screen sheets from
// "misc/grp.pk" that the screens copy their button looks from, and the
// frame pictures of the message window styles.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class VOveruv;

namespace screens {

// The picture "name.sg" of a pack into the slot; false (the slot stays
// empty) when it cannot be read, without asking the player to retry.
bool LoadPackPicture(VOveruv& renderer, int32_t slot, std::string_view pack, std::string_view name);
// Member name (without its "sg" extension) into the slot; false when the
// member cannot be opened or is not a picture, and the slot stays empty.
bool LoadInterfaceImage(VOveruv& renderer, int32_t slot, std::string_view name);
// Every interface picture and style frame; returns the names of those that
// could not be loaded (their looks draw nothing).
std::vector<std::string> LoadInterfaceImages(VOveruv& renderer);

}  // namespace screens
