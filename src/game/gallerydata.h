#pragma once
// The game's gallery tables: which pictures, scenes and music the galleries
// show, and which names mark them seen or heard. They are the game's data,
// compiled in; src/game/gallerydata.cpp holds the rows of the game this
// program is built for.
#include "script/gallery.h"

const script::TGalleryTables& GameGalleryTables();
