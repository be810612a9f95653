#pragma once
// A graphic object made of numbered sub-objects placed by the steps of named
// sequences. A plain image file becomes one sub-object shown by one unnamed
// one-step sequence. The object keeps its position, its move in progress,
// its opacity and its layer priority, and may carry an overlay loaded from
// the "mask/" folder beside its file.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "graphics/graphicobject.h"
#include "graphics/sgxfile.h"
#include "save/savablestring.h"

class TAnimatedGraphic final : public TGraphicObject {
public:
  // Four empty strings and the fixed fields.
  static constexpr int32_t kFixedSavedSize = TGraphicAdjustments::kSavedSize + 30;
  static constexpr int32_t kMinimumSavedSize = 4 + kFixedSavedSize;

  // Receives the trace lines of moves (for a debugger console).
  using TTraceSink = std::function<void(std::string_view line)>;
  static void SetTraceSink(TTraceSink sink);

  // A saved record, read and checked before anything is applied.
  struct TRecord {
    qelib::TString archive, name, sequenceName, pendingName;
    TGraphicAdjustments adjustments;
    uint32_t step = 0;
    int32_t x = 0, y = 0, baseX = 0, baseY = 0;
    bool noPending = true, shown = false;
    float opacity = 1.0f;
    int32_t priority = 0;
  };
  // The record at buffer, and in consumed its length; nothing when it does
  // not lie wholly within length bytes.
  static std::optional<TRecord> ReadRecord(const uint8_t* buffer, int32_t length, int32_t& consumed);
  // Reloads the picture the record names and restores its state.
  void ApplyRecord(VOveruv* renderer, const TRecord& record);

  TAnimatedGraphic() = default;
  ~TAnimatedGraphic() override = default;

  int32_t SavedSize() override;
  int32_t SaveTo(uint8_t* buffer) override;
  int32_t LoadFrom(const TLoadContext& context, const uint8_t* buffer, int32_t length) override;

  // Also looks for the overlay "mask/<name>" in the same archive.
  void LoadByName(VOveruv* renderer, std::string_view archive, std::string_view name,
                  const TGraphicAdjustments* adjustments) override;
  // Release, then Parse; named sub-objects are looked up in archive.
  void LoadFromMemoryIn(VOveruv* renderer, std::string_view archive, std::span<const uint8_t> bytes,
                        const TGraphicAdjustments* adjustments);
  void Parse(VOveruv* renderer, std::span<const uint8_t> bytes,
             const TGraphicAdjustments* adjustments) override;
  // Frees everything; the position returns to the base position.
  void Release(VOveruv* renderer) override;
  bool DrawCurrent(VOveruv& renderer, int32_t x, int32_t y, float opacity, bool* started,
                   bool withOverlay) override;
  bool Draw(VOveruv& renderer, int32_t step, int32_t x, int32_t y, float opacity, bool* started,
            bool withOverlay) override;
  // Advances the move and the step; a pending sequence starts when the
  // current one wraps.
  void Tick() override;
  int32_t SetStep(int32_t step) override;
  // The largest size among the sub-objects.
  int32_t Width() const override;
  int32_t Height() const override;

  // The first sequence with exactly this name becomes current (from step 0
  // unless it already was current); an unknown name changes nothing.
  void SelectSequence(std::string_view name);
  // The sequence to start when the current one next wraps; none cancels it.
  void SetPendingSequence(std::optional<std::string_view> name);
  // Starts a move over frames; a move still in progress first jumps to its
  // target. Without a positive frame count the target is stored and the
  // object stays where it is.
  void MoveTo(int32_t x, int32_t y, int32_t frames);
  void MoveX(int32_t x, int32_t frames);
  void MoveY(int32_t y, int32_t frames);
  // Places the object at once and ends any move; the base position stays.
  void SetPosition(int32_t x, int32_t y);
  void SetOpacity(float value) { opacity = value; }
  void SetPriority(int32_t value) { priority = value; }
  bool IsOnScreen(const VOveruv& renderer) const;

  bool Shown() const { return shown; }
  bool Moving() const { return moveLength > 0; }
  int32_t X() const { return x; }
  int32_t Y() const { return y; }
  int32_t TargetX() const { return targetX; }
  int32_t TargetY() const { return targetY; }
  int32_t BaseX() const { return baseX; }
  int32_t BaseY() const { return baseY; }
  int32_t MoveCounter() const { return moveCounter; }
  uint32_t Step() const { return step; }
  float Opacity() const { return opacity; }
  int32_t Priority() const { return priority; }
  int32_t GroupSlot() const { return groupSlot; }
  // The current sequence, or null.
  const TSgxSequence* CurrentSequence() const;
  const qelib::TString& SequenceName() const { return sequenceName; }
  bool HasPendingSequence() const { return !noPending; }
  const qelib::TString& PendingSequenceName() const { return pendingName; }
  // The member actually read (with its extension when one was added).
  const qelib::TString& NameRead() const { return nameRead; }
  int32_t ObjectCount() const { return int32_t(objects.size()); }
  // Sub-object by number (from 1); null when missing.
  TGraphicObject* Object(int32_t number) const;
  const TAnimatedGraphic* Overlay() const { return overlay.get(); }
  // True when no sequence has more than one step: nothing animates.
  bool Settled() const;

private:
  void ParseAnimation(VOveruv* renderer, std::span<const uint8_t> bytes,
                      const TGraphicAdjustments* adjustments);
  void ParsePlainImage(VOveruv* renderer, std::span<const uint8_t> bytes,
                       const TGraphicAdjustments* adjustments);
  void LoadOverlay(VOveruv* renderer, std::string_view extendedName);
  void FreeContents(VOveruv* renderer);
  // The position drawn this frame, eased along a move.
  void DrawnPosition(int32_t& drawX, int32_t& drawY) const;
  void DrawEntries(VOveruv& renderer, const std::vector<TSgxEntry>& entries, int32_t drawX, int32_t drawY,
                   float entryScale, bool withOverlay, bool& allDrawn);

  TSavableString archiveRead;
  TSavableString nameRead;
  TSavableString sequenceName;
  uint32_t step = 0;
  int32_t x = 0, y = 0;
  std::vector<std::unique_ptr<TGraphicObject>> objects;
  std::vector<TSgxSequence> sequences;
  int32_t currentSequence = 0;
  bool noPending = true;
  TSavableString pendingName;
  int32_t targetX = 0, targetY = 0;
  int32_t moveCounter = 0, moveLength = 0;
  int32_t baseX = 0, baseY = 0;
  bool shown = false;
  float opacity = 1.0f;
  int32_t groupSlot = -1;
  int32_t priority = 0;
  std::unique_ptr<TAnimatedGraphic> overlay;
};
