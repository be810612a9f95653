/*
 * Queues the pictures if a renderer exists; ticks them regardless.
 */
#include "game/scenedraw.h"

#include "graphics/voveruv.h"

void ComposePictures(TGraphicComponent& graphics, VOveruv* renderer) {
  if (renderer) graphics.Draw(*renderer, 0, 0, nullptr, true);
  graphics.Tick();
}
