// Loading, sequences, moves and ticking of animated graphic objects.
#include "graphics/animatedgraphic.h"

#include <algorithm>

#include "files/files.h"
#include "graphics/sgformat.h"
#include "graphics/singlegraphic.h"
#include "graphics/voveruv.h"

namespace {

// Reads the first four bytes as a little-endian number, so 01 02 03 04 matches 0x04030201; shorter
// input matches nothing.
bool StartsWith(std::span<const uint8_t> bytes, uint32_t magic) {
  if (bytes.size() < 4) return false;
  const uint32_t value =
      uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
  return value == magic;
}

// Sub-objects may be animations themselves, and named ones files that name
// further files. The animations being built right now are counted and the
// named files among them kept, so that a file naming itself (directly or
// through others) or nesting deeper than any real animation is cut off
// instead of recursing without end.
constexpr int32_t kMaxNesting = 8;

int32_t& NestingDepth() {
  static int32_t depth = 0;
  return depth;
}

std::vector<qelib::TString>& FilesBeingBuilt() {
  static std::vector<qelib::TString> files;
  return files;
}

// Counts one level for as long as it lives, so every return from ParseAnimation takes the level
// back. A copy would take it back twice, hence no copying.
class TNestingLevel {
public:
  TNestingLevel() { ++NestingDepth(); }
  ~TNestingLevel() { --NestingDepth(); }
  TNestingLevel(const TNestingLevel&) = delete;
  TNestingLevel& operator=(const TNestingLevel&) = delete;
};

// pop_back removes the right key only because these objects live in nested scopes: the file begun
// last ends first.
class TBuildingFile {
public:
  explicit TBuildingFile(qelib::TString key) { FilesBeingBuilt().push_back(std::move(key)); }
  ~TBuildingFile() { FilesBeingBuilt().pop_back(); }
  TBuildingFile(const TBuildingFile&) = delete;
  TBuildingFile& operator=(const TBuildingFile&) = delete;
};

bool BeingBuilt(const qelib::TString& key) {
  const std::vector<qelib::TString>& files = FilesBeingBuilt();
  return std::find(files.begin(), files.end(), key) != files.end();
}

qelib::TString BuildKey(std::string_view archive, std::string_view extendedName) {
  qelib::TString key(archive);
  key += ':';
  key += extendedName;
  return key;
}

}  // namespace

// A file already being built, or one that cannot be read, leaves the object as Release left it: no
// sub-objects, not shown, and both read names empty. The key stays listed until the overlay is
// loaded too, so sub-objects and overlay parts that name this file again are cut off.
void TAnimatedGraphic::LoadByName(VOveruv* renderer, std::string_view archiveName, std::string_view fileName,
                                  const TGraphicAdjustments* adjustments) {
  const files::TMemberPath where = MemberOf(archiveName, fileName);
  Release(renderer);
  Remember(where.archive, where.member, adjustments);
  const qelib::TString key = BuildKey(where.archive, ExtendedName(where.member));
  if (BeingBuilt(key)) return;
  const TBuildingFile building(key);
  qelib::TString read;
  const std::optional<std::vector<uint8_t>> bytes = ReadByName(where.archive, where.member, &read);
  if (!bytes) return;
  archiveRead = where.archive;
  nameRead = read;
  Parse(renderer, *bytes, adjustments);
  LoadOverlay(renderer, ExtendedName(where.member));
}

void TAnimatedGraphic::LoadOverlay(VOveruv* renderer, std::string_view extendedName) {
  // An overlay is optional, so it is looked up without the retry dialog.
  const std::optional<std::vector<uint8_t>> bytes =
      files::ReadMember(Archive(), OverlayName(extendedName), false);
  if (!bytes) return;
  if (overlay) overlay->Release(renderer);
  overlay = std::make_unique<TAnimatedGraphic>();
  overlay->LoadFromMemoryIn(renderer, Archive(), *bytes, nullptr);
}

void TAnimatedGraphic::LoadFromMemoryIn(VOveruv* renderer, std::string_view archiveName,
                                        std::span<const uint8_t> bytes,
                                        const TGraphicAdjustments* adjustments) {
  Release(renderer);
  Remember(archiveName, {}, adjustments);
  Parse(renderer, bytes, adjustments);
}

void TAnimatedGraphic::Parse(VOveruv* renderer, std::span<const uint8_t> bytes,
                             const TGraphicAdjustments* adjustments) {
  // The destructor gives no slot back, so sub-objects are released with the renderer before their
  // pointers are dropped.
  for (const auto& object : objects) {
    if (object) object->Release(renderer);
  }
  objects.clear();
  sequences.clear();
  if (StartsWith(bytes, graphics::kAnimationFileMagic)) {
    ParseAnimation(renderer, bytes, adjustments);
  } else if (StartsWith(bytes, graphics::kImageFileMagic)) {
    ParsePlainImage(renderer, bytes, adjustments);
  }
  shown = true;
  // The slot holds the composed picture for group opacity and is kept when Parse runs again.
  // Without a renderer it stays -1, and Draw then fades each entry by itself.
  if (groupSlot < 0 && renderer) groupSlot = renderer->ImageSlots().AllocateDynamicSlot();
}

void TAnimatedGraphic::ParseAnimation(VOveruv* renderer, std::span<const uint8_t> bytes,
                                      const TGraphicAdjustments* adjustments) {
  // The outermost animation sees depth 0, so eight levels are built and a ninth stays without
  // sequences and draws nothing.
  if (NestingDepth() >= kMaxNesting) return;
  const TNestingLevel level;
  TSgxFile file;
  if (!file.Parse(bytes.data(), bytes.size())) return;
  // Absent objects keep their null place, because entries name objects by number: with object 2
  // missing, number 3 is still index 2.
  objects.resize(file.objects.size());
  for (size_t i = 0; i < file.objects.size(); ++i) {
    const TSgxObject& source = file.objects[i];
    if (!source.present) continue;
    auto child = std::make_unique<TAnimatedGraphic>();
    // Sub-objects take the parent's adjustments, so a tinted animation is
    // tinted whole.
    if (source.named) {
      child->LoadByName(renderer, Archive(), source.name, adjustments);
    } else {
      child->LoadFromMemoryIn(renderer, Archive(), source.embedded, adjustments);
    }
    objects[i] = std::move(child);
  }
  sequences = std::move(file.sequences);
  // Picks the unnamed sequence when there is one; otherwise the index that Release set to 0
  // stands, which is the first sequence.
  SelectSequence({});
}

void TAnimatedGraphic::ParsePlainImage(VOveruv* renderer, std::span<const uint8_t> bytes,
                                       const TGraphicAdjustments* adjustments) {
  auto image = std::make_unique<TSingleGraphic>();
  image->LoadFromMemory(renderer, bytes, adjustments);
  objects.push_back(std::move(image));
  sequences = TSgxFile::FromPlainImage(nullptr, 0).sequences;
}

void TAnimatedGraphic::FreeContents(VOveruv* renderer) {
  for (const auto& object : objects) {
    if (object) object->Release(renderer);
  }
  objects.clear();
  if (overlay) overlay->Release(renderer);
  overlay.reset();
  sequences.clear();
  if (groupSlot >= 0 && renderer) {
    renderer->ReleaseSlot(groupSlot);
    renderer->ImageSlots().FreeDynamicSlot(groupSlot);
  }
  groupSlot = -1;
}

void TAnimatedGraphic::Release(VOveruv* renderer) {
  FreeContents(renderer);
  archiveRead.clear();
  nameRead.clear();
  sequenceName.clear();
  pendingName.clear();
  noPending = true;
  currentSequence = 0;
  step = 0;
  moveCounter = moveLength = 0;
  // The base position survives, so a new picture in the same place appears
  // where the last move put the old one.
  x = targetX = baseX;
  y = targetY = baseY;
  shown = false;
  TGraphicObject::Release(renderer);
}

const TSgxSequence* TAnimatedGraphic::CurrentSequence() const {
  if (currentSequence < 0 || size_t(currentSequence) >= sequences.size()) return nullptr;
  return &sequences[size_t(currentSequence)];
}

TGraphicObject* TAnimatedGraphic::Object(int32_t number) const {
  if (number < 1 || size_t(number) > objects.size()) return nullptr;
  return objects[size_t(number) - 1].get();
}

void TAnimatedGraphic::SelectSequence(std::string_view name) {
  for (size_t i = 0; i < sequences.size(); ++i) {
    if (sequences[i].name != name) continue;
    // When nothing changes, sequenceName stays as it is too: after a load it can be empty while
    // sequence 0 runs, and selecting that empty name after a reload ends at the same sequence.
    if (int32_t(i) != currentSequence) {
      currentSequence = int32_t(i);
      sequenceName = qelib::TString(name);
      SetStep(0);
    }
    return;
  }
}

void TAnimatedGraphic::SetPendingSequence(std::optional<std::string_view> name) {
  // The flag is kept apart from the name because an empty name is a valid choice, the unnamed
  // sequence.
  noPending = !name.has_value();
  pendingName = name ? qelib::TString(*name) : qelib::TString();
}

int32_t TAnimatedGraphic::SetStep(int32_t wanted) {
  const TSgxSequence* sequence = CurrentSequence();
  if (!shown || !sequence) {
    step = 0;
    return 0;
  }
  const int32_t last = int32_t(std::min<size_t>(sequence->steps.size(), INT32_MAX)) - 1;
  // The outer max matters for a sequence without steps, where last is -1: step becomes 0 and -1 is
  // returned. With 5 steps, asking for 9 gives step 4.
  step = uint32_t(std::max(0, std::min(wanted, last)));
  return last;
}

// Sub-objects are not ticked here, since the entries carry the step each one is drawn at.
void TAnimatedGraphic::Tick() {
  if (sequences.empty()) return;
  // x and y keep the start of the move until it ends, and drawing eases between them and the
  // target. A 3-frame move reaches its target on the third tick.
  if (Moving() && ++moveCounter >= moveLength) {
    x = targetX;
    y = targetY;
    moveCounter = moveLength = 0;
  }
  const TSgxSequence* sequence = CurrentSequence();
  const size_t count = sequence ? sequence->steps.size() : 0;
  // With 3 steps the step runs 0, 1, 2 and wraps to 0. A one-step sequence wraps on each tick, so
  // a pending one starts at the next tick.
  ++step;
  if (step < count) return;
  step = 0;
  if (noPending) return;
  const qelib::TString next = pendingName;
  pendingName.clear();
  noPending = true;
  SelectSequence(next);
}

void TAnimatedGraphic::MoveTo(int32_t toX, int32_t toY, int32_t frames) {
  // Recorded even without sequences, so a picture loaded later appears there.
  baseX = toX;
  baseY = toY;
  if (sequences.empty()) return;
  if (Moving()) {
    x = targetX;
    y = targetY;
  }
  targetX = toX;
  targetY = toY;
  // A move without time only records where the object is meant to be: it
  // stays where it is until it is placed or moved again.
  moveCounter = 0;
  moveLength = std::max(frames, 0);
}

// MoveTo ends a running move at its target, so the other axis has to pass that target; passing y
// would send the object back to where the old move began.
void TAnimatedGraphic::MoveX(int32_t toX, int32_t frames) { MoveTo(toX, Moving() ? targetY : y, frames); }

void TAnimatedGraphic::MoveY(int32_t toY, int32_t frames) { MoveTo(Moving() ? targetX : x, toY, frames); }

void TAnimatedGraphic::SetPosition(int32_t toX, int32_t toY) {
  x = targetX = toX;
  y = targetY = toY;
  moveCounter = moveLength = 0;
}

// Entry offsets are ignored: two 100-wide parts side by side give 100, not 200. Without
// sub-objects the result is 0.
int32_t TAnimatedGraphic::Width() const {
  int32_t widest = 0;
  for (const auto& object : objects) {
    if (object) widest = std::max(widest, object->Width());
  }
  return widest;
}

int32_t TAnimatedGraphic::Height() const {
  int32_t tallest = 0;
  for (const auto& object : objects) {
    if (object) tallest = std::max(tallest, object->Height());
  }
  return tallest;
}

// Looks at the current sequence alone; having none counts as not animating.
bool TAnimatedGraphic::Settled() const {
  const TSgxSequence* sequence = CurrentSequence();
  return !Moving() && (!sequence || sequence->steps.size() <= 1);
}
