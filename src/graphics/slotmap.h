#pragma once
// The renderer's fixed image slots and who owns each range (docs/imageslots.md
// has the whole map). Slots 512 … 1023 are handed out to graphic objects on
// demand; everything below is reserved by number.
#include <cstdint>

namespace slot {

// The two screen layers of transitions: the old picture captured before a
// change (the page screens fade from it too) and the new picture.
constexpr int32_t kOldPicture = 4;
constexpr int32_t kNewPicture = 5;
// The transition's output picture (mask combination, the old picture).
constexpr int32_t kTransitionOutput = 6;
// The backlog's panel, thumb and arrows (8 … 11).
constexpr int32_t kBacklogPanel = 8;
// The choice frame images: base, highlight, preselect (12 … 14).
constexpr int32_t kChoiceFrameFirst = 12;
// The interface images of the screen framework and the save and load
// screens (40 … 96), and the confirmation box's copy of the screen (97).
constexpr int32_t kInterfaceFirst = 40;
constexpr int32_t kConfirmBackground = 97;
// The picture a page screen opened over (98): it fades out over the screen.
constexpr int32_t kPageOldPicture = 98;
// The message-window frame images, one per distinct name, loaded once at
// start-up (240 … 255).
constexpr int32_t kFrameImageFirst = 240;
constexpr int32_t kFrameImageLast = 255;
// The title, gallery and page screens, reloaded at every set-up (256 … 293).
constexpr int32_t kExtrasFirst = 256;
constexpr int32_t kExtrasLast = 293;
// The rule mask and the 30 frames of an animated wipe mask (300 … 329). They
// sit apart from the frame images so a wipe never overwrites the message
// window's frame.
constexpr int32_t kWipeMaskFirst = 300;
constexpr int32_t kWipeMaskCount = 30;
// Handed out to graphic objects.
constexpr int32_t kDynamicFirst = 512;
constexpr int32_t kDynamicLast = 1023;

static_assert(kFrameImageLast < kExtrasFirst && kExtrasLast < kWipeMaskFirst &&
              kWipeMaskFirst + kWipeMaskCount <= kDynamicFirst);

}  // namespace slot
