#include "game/gallerydata.h"

#include <array>

namespace {

// The demo game: its two backgrounds (the evening room and the night sky,
// the second also in a group of its own), its two scenes on two tabs, and
// its three pieces of music (the title music last, as MUS 0).
const std::array<script::TImageGroup, 2> kImages{{
    {0, {"room", "night"}, 0},
    {1, {"night"}, 1},
}};

const std::array<script::TSceneRow, 2> kScenes{{
    {0, "messages", 0, "messages"},
    {1, "pictures", 1, "pictures"},
}};

const std::array<script::TMusicRow, 3> kMusic{{
    {"evening", 1, "evening", 0},
    {"tune", 2, "tune", 0},
    {"op", 0, "op", 0},
}};

}  // namespace

const script::TGalleryTables& GameGalleryTables() {
  static const script::TGalleryTables tables{kImages, kScenes, kMusic, {}};
  return tables;
}
