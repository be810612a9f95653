/*
 * Records what the player has seen or heard in the global variable banks, and reads it back to
 * test for completion. The tables turn a name into bank positions, BankFloat turns a position into
 * a float or null, and the bit helpers work on that float. Images share floats as bit masks, while
 * each scene and music row has a float where any value but 0 means unlocked.
 */
#include "script/gallery.h"

namespace script {

namespace {

// The float of a bank entry, or null outside the bank.
float* BankFloat(TVariables& variables, int32_t bank, int32_t index) {
  if (index < 0 || index >= kBankSize) return nullptr;
  return variables.Global(bank + index);
}

// Bit masks live in floats as whole numbers: read as an integer, change the
// bit, store the integer back.
void ChangeBit(float* value, int32_t bit, bool set) {
  // A null float or a bit outside 0 to 19 is ignored. Twenty bits reach 1,048,575 at most, which a
  // float still holds exactly. Setting bit 3 in 5.0 gives 13.0.
  if (value == nullptr || bit < 0 || bit >= kImageBitsPerFloat) return;
  int32_t mask = static_cast<int32_t>(*value);
  mask = set ? mask | (1 << bit) : mask & ~(1 << bit);
  *value = static_cast<float>(mask);
}

bool BitSet(const float* value, int32_t bit) {
  return value != nullptr && (static_cast<int32_t>(*value) >> bit & 1) != 0;
}

// With base 3, image 45 lies in float 3 + 45 / 20 = 5, at bit 45 % 20 = 5.
float* ImageFloat(TVariables& variables, const TImageGroup& group, size_t k) {
  return BankFloat(variables, kBankImages, group.base + static_cast<int32_t>(k) / kImageBitsPerFloat);
}

int32_t ImageBit(size_t k) { return static_cast<int32_t>(k) % kImageBitsPerFloat; }

}  // namespace

// Neither loop stops at a match, so a name listed several times marks all its entries.
void MarkBackgroundSeen(const TGalleryTables& tables, TVariables& variables, const qelib::TString& name) {
  for (const TImageGroup& group : tables.images) {
    for (size_t k = 0; k < group.names.size(); ++k) {
      if (group.names[k] == name) ChangeBit(ImageFloat(variables, group, k), ImageBit(k), true);
    }
  }
  for (const TGalleryEvent& event : tables.events) {
    if (event.name == name) ChangeBit(BankFloat(variables, kBankImages, event.cgvIndex), event.bit, true);
  }
}

void MarkMusicHeard(const TGalleryTables& tables, TVariables& variables, const qelib::TString& name) {
  for (const TMusicRow& row : tables.music) {
    if (row.matchName != name) continue;
    if (float* heard = BankFloat(variables, kBankMusic, row.musIndex)) *heard = 1.0f;
  }
}

// An entry outside its bank counts as missing, and empty tables count as complete. The events are
// not checked.
bool GalleryComplete(const TGalleryTables& tables, TVariables& variables) {
  for (const TImageGroup& group : tables.images) {
    for (size_t k = 0; k < group.names.size(); ++k) {
      if (!BitSet(ImageFloat(variables, group, k), ImageBit(k))) return false;
    }
  }
  for (const TSceneRow& row : tables.scenes) {
    const float* unlocked = BankFloat(variables, kBankScenes, row.hscIndex);
    if (unlocked == nullptr || *unlocked == 0.0f) return false;
  }
  for (const TMusicRow& row : tables.music) {
    const float* heard = BankFloat(variables, kBankMusic, row.musIndex);
    if (heard == nullptr || *heard == 0.0f) return false;
  }
  return true;
}

// Image bits change one at a time, so other bits in the same float keep their value.
void SetWholeGallery(const TGalleryTables& tables, TVariables& variables, bool unlocked) {
  for (const TImageGroup& group : tables.images) {
    for (size_t k = 0; k < group.names.size(); ++k)
      ChangeBit(ImageFloat(variables, group, k), ImageBit(k), unlocked);
  }
  for (const TSceneRow& row : tables.scenes) {
    if (float* scene = BankFloat(variables, kBankScenes, row.hscIndex)) *scene = unlocked ? 1.0f : 0.0f;
  }
  for (const TMusicRow& row : tables.music) {
    if (float* heard = BankFloat(variables, kBankMusic, row.musIndex)) *heard = unlocked ? 1.0f : 0.0f;
  }
}

}  // namespace script
