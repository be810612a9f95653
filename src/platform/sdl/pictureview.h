#pragma once
// The picture in the window: a copy of the engine's picture, its texture,
// and its scaling into any area with the chosen filter, centred, with bars of
// one colour around it. Changed rectangles are carried through every step,
// so a frame that changed one glyph rescales only the cells around it.
#include <SDL.h>
#include <pixman.h>

#include <span>
#include <vector>

#include "platform/platform.h"

namespace platform {

class TPictureView {
public:
  TPictureView() = default;
  ~TPictureView() { Close(); }
  TPictureView(const TPictureView&) = delete;
  TPictureView& operator=(const TPictureView&) = delete;

  void Open(SDL_Renderer* renderer, TSize picture);
  void Close();
  // Makes the textures again from the copy, after the renderer lost them.
  void Restore();
  void SetScaling(TScaleFilter chosen, uint32_t colour);
  TSize PictureSize() const { return size; }
  // Takes the changed rectangles of the picture (a picture of another size
  // is taken whole); false when none of them held a pixel.
  bool Update(const TPicture& picture, std::span<const TRect> rects);
  // Where the picture lies when fitted into the area (device pixels).
  SDL_Rect Destination(const SDL_Rect& area) const;
  // Fills the render target with the bar colour and draws the picture fitted
  // into the area.
  void Draw(const SDL_Rect& area);
  // Draws only the parts that the last Update changed, where the path maps
  // them exactly (a whole multiple, or the area-averaged copy shown as it
  // is), and lists them in device pixels; false when the whole picture has
  // to be drawn (a linear step, or a destination that changed since the
  // last Draw).
  bool DrawChanged(const SDL_Rect& area, std::vector<SDL_Rect>& drawn);

private:
  // How the picture reaches its destination.
  enum class TPath : uint8_t {
    Exact,    // same size
    Nearest,  // whole multiple
    Linear,   // linear enlargement
    Sharp,    // a whole-multiple enlargement, then linear down
    Area,     // area averaging into a smaller copy, shown as it is
  };
  TPath PathFor(const SDL_Rect& destination) const;
  // Makes the intermediate picture of the path for a destination size.
  void Prepare(TPath path, int32_t width, int32_t height);
  void ReleaseIntermediate();
  // Brings the changed rectangle into the intermediate picture.
  void UpdateIntermediate(const SDL_Rect& changed);
  void CreatePictureTexture();
  SDL_Rect drawnDestination{};

  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  TSize size;
  std::vector<uint32_t> pixels;
  TScaleFilter filter = TScaleFilter::Sharp;
  uint32_t barColour = 0;

  // The intermediate picture the last Draw used: the enlargement of the
  // sharp path (a render target), or the area-averaged reduction.
  TPath preparedPath = TPath::Exact;
  int32_t preparedWidth = 0, preparedHeight = 0;
  int32_t sharpFactor = 1;
  SDL_Texture* intermediate = nullptr;
  std::vector<uint32_t> reduced;
  // What the last Update changed, in the picture and in the reduced copy.
  std::vector<SDL_Rect> changedInPicture;
  std::vector<SDL_Rect> changedInReduced;
  pixman_image_t* source = nullptr;
  pixman_image_t* target = nullptr;
};

}  // namespace platform
