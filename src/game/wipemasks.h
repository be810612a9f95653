#pragma once
// The wipe masks of transitions: the rule mask a background command names
// ("trans/" and the name, from the picture pack) and the 30 frames of an
// animated mask (from "wipemask.pk"). They live in the wipe-mask slots; a
// mask that cannot be read leaves its slot empty, and the wipe through it
// then changes nothing.
#include <string_view>

class VOveruv;

constexpr const char* kRuleMaskPack = "misc/grp.pk";
constexpr const char* kRuleMaskFolder = "trans/";
constexpr const char* kAnimatedMaskPack = "wipemask.pk";

// Without a renderer nothing is loaded.
void LoadRuleMask(VOveruv* renderer, std::string_view name);
// pattern is a printf pattern of the frame number.
void LoadAnimatedMask(VOveruv* renderer, const char* pattern);
void ReleaseAnimatedMask(VOveruv* renderer);
