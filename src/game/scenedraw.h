#pragma once
// The story's pictures in the frame: the graphic component's layers go into
// the renderer's draw list, then every object advances one frame of its move
// and animation. The message windows are drawn over them by their own part
// of the frame.
#include "graphics/graphiccomponent.h"

class VOveruv;

void ComposePictures(TGraphicComponent& graphics, VOveruv* renderer);
