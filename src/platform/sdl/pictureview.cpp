/*
 * Keeps a private copy of the picture and shows it through SDL textures, scaled by one of several
 * paths. Update clips the changed rectangles, copies them into the copy and the texture, and
 * carries them into an intermediate picture if one exists. Draw fits the picture into the area,
 * picks the path from the resulting size and lets Prepare build the enlargement (by SDL) or
 * reduction (by pixman) that path needs. DrawChanged relies on the destination recorded by the
 * last Draw and the rectangles listed by the last Update, so it works only after both.
 */
#include "platform/sdl/pictureview.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace platform {

namespace {

// Phases of pixman's area-averaging filter per source pixel: 16 positions
// keep its error below one colour step.
constexpr int kSubsampleBits = 4;

SDL_Texture* CreateTexture(SDL_Renderer* renderer, int access, int32_t width, int32_t height,
                           SDL_ScaleMode mode) {
  // RGB888 is B, G, R, X in memory on little-endian machines: the engine's
  // pixels go up as they are.
  SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, access, width, height);
  if (texture) {
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(texture, mode);
  }
  return texture;
}

// The area averaging of pixman: every destination pixel is the mean of the
// source area it covers (box reconstruction, box sampling).
void UseAreaAveraging(pixman_image_t* image, pixman_fixed_t scaleX, pixman_fixed_t scaleY) {
  int count = 0;
  pixman_fixed_t* parameters = pixman_filter_create_separable_convolution(
      &count, scaleX, scaleY, PIXMAN_KERNEL_BOX, PIXMAN_KERNEL_BOX, PIXMAN_KERNEL_BOX, PIXMAN_KERNEL_BOX,
      kSubsampleBits, kSubsampleBits);
  pixman_image_set_filter(image, PIXMAN_FILTER_SEPARABLE_CONVOLUTION, parameters, count);
  std::free(parameters);  // pixman copied them
}

}  // namespace

// The renderer comes by value because Update passes the member itself, which Close sets to null.
// Close must also run before the pixels are reassigned: the pixman source image points straight
// into that buffer.
void TPictureView::Open(SDL_Renderer* rendererToUse, TSize picture) {
  Close();
  renderer = rendererToUse;
  size = picture;
  pixels.assign(static_cast<size_t>(size.width) * static_cast<size_t>(size.height), 0);
  CreatePictureTexture();
}

// Uploads the whole copy at once, so the new texture matches it: black after Open, the last
// picture after Restore. SDL's pitch is in bytes, hence the 4 per pixel.
void TPictureView::CreatePictureTexture() {
  if (texture) SDL_DestroyTexture(texture);
  texture =
      CreateTexture(renderer, SDL_TEXTUREACCESS_STREAMING, size.width, size.height, SDL_ScaleModeNearest);
  if (texture) SDL_UpdateTexture(texture, nullptr, pixels.data(), size.width * 4);
}

void TPictureView::Close() {
  ReleaseIntermediate();
  if (texture) SDL_DestroyTexture(texture);
  texture = nullptr;
  renderer = nullptr;
}

// The next Draw rebuilds the intermediate picture, since releasing it also resets what Prepare
// compares against.
void TPictureView::Restore() {
  ReleaseIntermediate();
  CreatePictureTexture();
}

void TPictureView::SetScaling(TScaleFilter chosen, uint32_t colour) {
  filter = chosen;
  barColour = colour;
}

bool TPictureView::Update(const TPicture& picture, std::span<const TRect> rects) {
  if (!renderer) return false;
  const TRect whole{0, 0, picture.width, picture.height};
  if (picture.width != size.width || picture.height != size.height) {
    Open(renderer, {picture.width, picture.height});
    // The fresh copy is all zeros, so the caller's rectangles would not fill it. The span points
    // at a local declared outside this block and stays valid through the loop.
    rects = std::span(&whole, 1);
  }
  changedInPicture.clear();
  changedInReduced.clear();
  bool changed = false;
  for (const TRect& r : rects) {
    // Right and bottom are exclusive. Clipping keeps the copy inside both buffers, and a rectangle
    // with nothing left is skipped.
    const int32_t left = std::max(0, r.left);
    const int32_t top = std::max(0, r.top);
    const int32_t right = std::min(r.right, size.width);
    const int32_t bottom = std::min(r.bottom, size.height);
    if (left >= right || top >= bottom) continue;
    for (int32_t y = top; y < bottom; ++y) {
      // The engine's pitch counts pixels, unlike the byte pitch SDL takes below.
      const uint32_t* from = picture.pixels + static_cast<size_t>(y) * static_cast<size_t>(picture.pitch);
      std::copy(from + left, from + right, pixels.data() + static_cast<size_t>(y) * size.width + left);
    }
    const SDL_Rect area{left, top, right - left, bottom - top};
    SDL_UpdateTexture(texture, &area, pixels.data() + static_cast<size_t>(top) * size.width + left,
                      size.width * 4);
    // Comes last because the sharp path reads the texture and the area path reads the copy; both
    // must already hold the change.
    UpdateIntermediate(area);
    changedInPicture.push_back(area);
    changed = true;
  }
  return changed;
}

SDL_Rect TPictureView::Destination(const SDL_Rect& area) const {
  // An empty picture or area ends here, before the divisions and before a clamp whose upper bound
  // would be below 1.
  if (size.width <= 0 || size.height <= 0 || area.w <= 0 || area.h <= 0) return {area.x, area.y, 0, 0};
  const double scale =
      std::min(static_cast<double>(area.w) / size.width, static_cast<double>(area.h) / size.height);
  int32_t width = 0;
  int32_t height = 0;
  // Below 1 the factor would truncate to 0, so a reduction takes the fractional branch. For 1280 x
  // 720 in 1920 x 1000 the scale is about 1.39: here the factor is 1 and the picture lies at 320,
  // 140; the other branch gives 1778 x 1000 at 71, 0.
  if (filter == TScaleFilter::Integer && scale >= 1.0) {
    const auto factor = static_cast<int32_t>(scale);
    width = size.width * factor;
    height = size.height * factor;
  } else {
    width = std::clamp(static_cast<int32_t>(std::lround(size.width * scale)), 1, area.w);
    height = std::clamp(static_cast<int32_t>(std::lround(size.height * scale)), 1, area.h);
  }
  return {area.x + (area.w - width) / 2, area.y + (area.h - height) / 2, width, height};
}

TPictureView::TPath TPictureView::PathFor(const SDL_Rect& destination) const {
  if (destination.w == size.width && destination.h == size.height) return TPath::Exact;
  // Tested before the filter, so a reduction is averaged even when Smooth is chosen.
  if (destination.w < size.width || destination.h < size.height) return TPath::Area;
  if (filter == TScaleFilter::Smooth) return TPath::Linear;
  // Both factors must agree because DrawChanged uses a single one for x and y.
  const bool wholeMultiple = destination.w % size.width == 0 && destination.h % size.height == 0 &&
                             destination.w / size.width == destination.h / size.height;
  return wholeMultiple ? TPath::Nearest : TPath::Sharp;
}

void TPictureView::ReleaseIntermediate() {
  if (intermediate) SDL_DestroyTexture(intermediate);
  intermediate = nullptr;
  if (source) pixman_image_unref(source);
  if (target) pixman_image_unref(target);
  source = target = nullptr;
  // Prepare is called only for Sharp and Area, so Exact here matches no request and forces a
  // rebuild.
  preparedPath = TPath::Exact;
  preparedWidth = preparedHeight = 0;
}

void TPictureView::Prepare(TPath path, int32_t width, int32_t height) {
  if (path == preparedPath && width == preparedWidth && height == preparedHeight) return;
  ReleaseIntermediate();
  if (path == TPath::Sharp) {
    // The factor is rounded up so that the linear step only shrinks: 1280 x 720 shown at 1920 x
    // 1080 gives 2, an intermediate picture of 2560 x 1440.
    sharpFactor = std::max((width + size.width - 1) / size.width, (height + size.height - 1) / size.height);
    intermediate = CreateTexture(renderer, SDL_TEXTUREACCESS_TARGET, size.width * sharpFactor,
                                 size.height * sharpFactor, SDL_ScaleModeLinear);
  } else if (path == TPath::Area) {
    reduced.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    source =
        pixman_image_create_bits(PIXMAN_x8r8g8b8, size.width, size.height, pixels.data(), size.width * 4);
    target = pixman_image_create_bits(PIXMAN_x8r8g8b8, width, height, reduced.data(), width * 4);
    pixman_transform transform;
    // Source pixels per reduced pixel, as pixman maps destination to source: 1280 to 640 gives
    // 2.0.
    const pixman_fixed_t scaleX = pixman_double_to_fixed(static_cast<double>(size.width) / width);
    const pixman_fixed_t scaleY = pixman_double_to_fixed(static_cast<double>(size.height) / height);
    pixman_transform_init_scale(&transform, scaleX, scaleY);
    pixman_image_set_transform(source, &transform);
    // Samples past the border repeat the edge pixel; otherwise they would count as transparent
    // black and darken the rim.
    pixman_image_set_repeat(source, PIXMAN_REPEAT_PAD);
    UseAreaAveraging(source, scaleX, scaleY);
    intermediate = CreateTexture(renderer, SDL_TEXTUREACCESS_STREAMING, width, height, SDL_ScaleModeNearest);
  }
  if (!intermediate) {
    // Draw then falls back to scaling the texture linearly, and the next Draw tries again.
    ReleaseIntermediate();
    return;
  }
  // Set before the first fill, because UpdateIntermediate reads the path and size.
  preparedPath = path;
  preparedWidth = width;
  preparedHeight = height;
  UpdateIntermediate({0, 0, size.width, size.height});
}

void TPictureView::UpdateIntermediate(const SDL_Rect& changed) {
  if (!intermediate) return;
  if (preparedPath == TPath::Sharp) {
    const SDL_Rect enlarged{changed.x * sharpFactor, changed.y * sharpFactor, changed.w * sharpFactor,
                            changed.h * sharpFactor};
    // The last Draw may have left the texture on linear scaling, which would blur the enlargement.
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    SDL_SetRenderTarget(renderer, intermediate);
    SDL_RenderCopy(renderer, texture, &changed, &enlarged);
    SDL_SetRenderTarget(renderer, nullptr);
    return;
  }
  // The reduced pixels whose source areas touch the change: one more on
  // each side for the filter's reach.
  const int32_t left = std::max(0, changed.x * preparedWidth / size.width - 1);
  const int32_t top = std::max(0, changed.y * preparedHeight / size.height - 1);
  // Rounded up, then widened. With 1280 reduced to 640, a change at x 100 of width 10 covers
  // reduced pixels 50 to 54; left is 49 and right, exclusive, is 56.
  const int32_t right =
      std::min(preparedWidth, ((changed.x + changed.w) * preparedWidth + size.width - 1) / size.width + 1);
  const int32_t bottom = std::min(
      preparedHeight, ((changed.y + changed.h) * preparedHeight + size.height - 1) / size.height + 1);
  // The source position is given in reduced pixels too; the image's transform turns it into
  // picture coordinates.
  pixman_image_composite32(PIXMAN_OP_SRC, source, nullptr, target, left, top, 0, 0, left, top, right - left,
                           bottom - top);
  const SDL_Rect area{left, top, right - left, bottom - top};
  SDL_UpdateTexture(intermediate, &area, reduced.data() + static_cast<size_t>(top) * preparedWidth + left,
                    preparedWidth * 4);
  changedInReduced.push_back(area);
}

void TPictureView::Draw(const SDL_Rect& area) {
  const SDL_Rect destination = Destination(area);
  drawnDestination = destination;
  const TPath path = PathFor(destination);
  if (path == TPath::Sharp || path == TPath::Area) Prepare(path, destination.w, destination.h);
  // The colour is read as 0xRRGGBB: 0x102030 gives red 16, green 32, blue 48.
  SDL_SetRenderDrawColor(renderer, static_cast<Uint8>(barColour >> 16), static_cast<Uint8>(barColour >> 8),
                         static_cast<Uint8>(barColour), SDL_ALPHA_OPAQUE);
  SDL_RenderClear(renderer);
  if (destination.w <= 0 || destination.h <= 0) return;
  if ((path == TPath::Sharp || path == TPath::Area) && intermediate) {
    SDL_RenderCopy(renderer, intermediate, nullptr, &destination);
    return;
  }
  SDL_SetTextureScaleMode(
      texture, path == TPath::Nearest || path == TPath::Exact ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  SDL_RenderCopy(renderer, texture, nullptr, &destination);
}

bool TPictureView::DrawChanged(const SDL_Rect& area, std::vector<SDL_Rect>& drawn) {
  const SDL_Rect destination = Destination(area);
  // The bars are not repainted here, so the picture must lie exactly where the last Draw put it.
  if (!SDL_RectEquals(&destination, &drawnDestination)) return false;
  const TPath path = PathFor(destination);
  drawn.clear();
  if (path == TPath::Area) {
    if (!intermediate || preparedPath != TPath::Area) return false;
    for (const SDL_Rect& r : changedInReduced) {
      const SDL_Rect to{destination.x + r.x, destination.y + r.y, r.w, r.h};
      SDL_RenderCopy(renderer, intermediate, &r, &to);
      drawn.push_back(to);
    }
    return true;
  }
  // Linear scaling mixes neighbouring pixels, so a part drawn alone would not join its
  // surroundings at the edges.
  if (path != TPath::Exact && path != TPath::Nearest) return false;
  const int32_t factor = destination.w / size.width;
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
  for (const SDL_Rect& r : changedInPicture) {
    // With factor 2 and the destination at 0, 20, a change at 10, 5 of 8 x 16 lands at 20, 30 as
    // 16 x 32.
    const SDL_Rect to{destination.x + r.x * factor, destination.y + r.y * factor, r.w * factor, r.h * factor};
    SDL_RenderCopy(renderer, texture, &r, &to);
    drawn.push_back(to);
  }
  return true;
}

}  // namespace platform
