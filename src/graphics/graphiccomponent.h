#pragma once
// The numbered places the scripts load pictures into, in four lists drawn
// as layers: the background, the first half of the under/over list, the
// sprites (characters), the second half of the under/over list, and the
// top list. The component also owns the view's scrolling, dragging and
// shake offset.
#include <cstdint>

#include "graphics/animatedgraphic.h"
#include "qelib/tu.h"
#include "save/savableobject.h"

enum TGraphicList : int32_t {
  kBackgroundList = 0,
  kSpriteList = 1,
  kUnderOverList = 2,
  kTopList = 3,
};

class TGraphicComponent final : public TSavableObject {
public:
  static constexpr int32_t kListCount = 4;
  static constexpr int32_t kBackgroundPlaces = 1;
  static constexpr int32_t kSpritePlaces = 32;
  static constexpr int32_t kUnderOverPlaces = 4;
  static constexpr int32_t kTopPlaces = 8;
  static constexpr int32_t kScrollNotch = 32;

  // Starts with this game's list sizes and no spacing.
  TGraphicComponent();
  ~TGraphicComponent() = default;
  TGraphicComponent(const TGraphicComponent&) = delete;
  TGraphicComponent& operator=(const TGraphicComponent&) = delete;

  int32_t SavedSize() override;
  int32_t SaveTo(uint8_t* buffer) override;
  // Checks the whole record before changing anything.
  int32_t LoadFrom(const TLoadContext& context, const uint8_t* buffer, int32_t length) override;

  // Releases every object (its slots go back to the renderer, which may be
  // null) and recreates the lists with fresh objects.
  void Resize(VOveruv* renderer, int32_t background, int32_t sprites, int32_t spacing, int32_t underOver,
              int32_t top);
  int32_t Count(TGraphicList list) const;
  int32_t Spacing() const { return spacing; }
  // The object at a place, or a spare empty object for a place out of range.
  TAnimatedGraphic& Object(TGraphicList list, int32_t place);

  // Adds the draw items of every object in layer order.
  void Draw(VOveruv& renderer, int32_t x, int32_t y, bool* started, bool withOverlay);
  void Tick();
  void Reload(VOveruv* renderer);
  // Releases every object and resets shake and scrolling.
  void ReleaseAll(VOveruv* renderer);
  bool AnyMoving() const;
  // No object moves or animates.
  bool AllSettled() const;

  // The limits are put in order and the position is clamped into them.
  void SetScrollLimits(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
  void GetScrollLimits(int32_t& x0, int32_t& y0, int32_t& x1, int32_t& y1) const;
  void SetScrollPosition(int32_t x, int32_t y);
  void GetScrollPosition(int32_t& x, int32_t& y) const;
  // A drag moves the view against the pointer, clamped to the limits.
  void BeginDrag(int32_t x, int32_t y);
  void Drag(int32_t x, int32_t y);
  void EndDrag();
  bool Dragging() const { return dragStartX != -1 || dragStartY != -1; }
  // The wheel: each notch scrolls 32 up (positive) or down.
  void ScrollBy(int32_t notches);
  // Either way a drag in progress ends.
  void EnableScroll(bool enabled);
  bool ScrollEnabled() const { return scrollEnabled; }
  void SetShake(int32_t dx, int32_t dy);

private:
  qelib::Tu<TAnimatedGraphic>& List(TGraphicList list) { return lists[list]; }
  void ReleaseLists(VOveruv* renderer);
  // Fills the work array with the list's places ordered by priority.
  void OrderByPriority(const qelib::Tu<TAnimatedGraphic>& list);
  void DrawPlaces(VOveruv& renderer, const qelib::Tu<TAnimatedGraphic>& list, int32_t first, int32_t end,
                  int32_t x, int32_t y, bool* started, bool withOverlay);
  void DrawSprites(VOveruv& renderer, int32_t x, int32_t y, bool* started, bool withOverlay);
  int32_t ClampX(int64_t value) const;
  int32_t ClampY(int64_t value) const;

  qelib::Tu<TAnimatedGraphic> lists[kListCount];
  TAnimatedGraphic spare;
  int32_t spacing = 0;
  int32_t minX = 0, minY = 0, maxX = 0, maxY = 0;
  int32_t scrollX = 0, scrollY = 0;
  int32_t dragOriginX = 0, dragOriginY = 0;
  int32_t dragStartX = -1, dragStartY = -1;
  bool scrollEnabled = false;
  int32_t shakeX = 0, shakeY = 0;
  qelib::Tu_prim<int32_t> order;
  qelib::Tu_prim<int32_t> orderKeys;
};
