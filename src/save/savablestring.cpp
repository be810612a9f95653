/*
 * Hands sizing, writing and reading to the text image functions; with no buffer, loading consumes
 * nothing and keeps the text.
 */
#include "save/savablestring.h"

#include "save/textimage.h"

int32_t TSavableString::SavedSize() { return save::TextImageSize(*this); }

int32_t TSavableString::SaveTo(uint8_t* buffer) { return save::WriteTextImage(*this, buffer); }

int32_t TSavableString::LoadFrom(const TLoadContext&, const uint8_t* buffer, int32_t length) {
  if (!buffer) return 0;
  return save::ReadTextImage(buffer, length, *this);
}
