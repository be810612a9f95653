/*
 * Keeps one record for each choice row and drives what its selection and hover change. AddRow or
 * AddPlainRow must run once for each row, in row order, since a row's index in the vector is also
 * its picture's place in kTopList. Select sets the shared pair selected and typed, which
 * TypePreview, Preview and DrawPreview then work from. Clear gives the pictures back and empties
 * the records, ready for the next choice.
 */
#include "game/choicemedia.h"

#include "config/settings.h"
#include "game/picturecommands.h"
#include "graphics/graphiccomponent.h"
#include "graphics/voveruv.h"
#include "script/instruction.h"
#include "sound/soundsettings.h"
#include "sound/voiceplayer.h"
#include "text/messagemaker.h"
#include "text/messagepainter.h"
#include "translate/translator.h"

namespace {

// The selected row's picture is drawn above the others, which keep their
// row order.
constexpr int32_t kSelectedPriority = 1;
constexpr int32_t kOtherPriority = 0;

bool Given(uint32_t word) { return word != script::kDefaultWord; }

}  // namespace

void TChoiceMedia::AddRow(const TRowWords& words, bool chosenBefore, bool markSeen,
                          const translate::TTextKey& previewKey) {
  const auto place = static_cast<int32_t>(rows.size());
  TRow row;
  qelib::TString name;
  // A word whose name lookup fails leaves hasImage false, so Select, Fade and Clear pass over this
  // row's place in the list.
  if (Given(words.image) && c.system.Name(words.image, name)) {
    TAnimatedGraphic& picture = c.graphics.Object(kTopList, place);
    picture.LoadByName(c.renderer, kBackgroundPack, name, nullptr);
    picture.SetOpacity(0.0f);
    picture.SetPriority(kOtherPriority);
    if (markSeen) script::MarkBackgroundSeen(c.gallery, c.variables, name);
    row.hasImage = true;
  }
  if (Given(words.previewMessage)) row.preview = MakePreview(words, chosenBefore, previewKey);
  if (Given(words.voice)) c.system.Name(words.voice, row.voice);
  rows.push_back(std::move(row));
}

std::unique_ptr<TFramedText> TChoiceMedia::MakePreview(const TRowWords& words, bool chosenBefore,
                                                       const translate::TTextKey& key) const {
  const script::TTextUnits body = c.system.Text(words.previewMessage);
  const bool named = Given(words.previewSpeaker);
  const script::TTextUnits name = named ? c.system.Text(words.previewSpeaker) : script::TTextUnits{};
  TMessageRequest request{body, named, name, chosenBefore, {}};
  std::unique_ptr<TFramedText> page = MakePage(request, &c.textVariables, c.renderer);
  if (c.translator && page) {
    if (auto overlay = c.translator->PageOverlay(key, {name, body, {}}, &c.textVariables))
      page->SetOverlay(std::move(*overlay));
  }
  return page;
}

void TChoiceMedia::Select(int32_t row, const TSettings& settings, bool skipping) {
  // A row out of range keeps the earlier selection: with three rows, -1 and 3 both return here.
  if (row < 0 || row >= static_cast<int32_t>(rows.size())) return;
  selected = row;
  // TypePreview passes this count to Reveal as a total, so it restarts together with the page: the
  // next calls reveal 1, then 2.
  typed = 0;
  TRow& media = rows[static_cast<size_t>(row)];
  if (media.preview) media.preview->Reveal(0);
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].hasImage)
      c.graphics.Object(kTopList, static_cast<int32_t>(i))
          .SetPriority(static_cast<int32_t>(i) == row ? kSelectedPriority : kOtherPriority);
  }
  if (!media.voice.empty() && settings.VoiceEnable)
    c.voices.PlayVoice(media.voice, SoundSettingsOf(settings), skipping);
}

void TChoiceMedia::TypePreview() {
  if (TFramedText* preview = selected >= 0 ? rows[static_cast<size_t>(selected)].preview.get() : nullptr)
    preview->Reveal(++typed);
}

void TChoiceMedia::Fade(int32_t row, int32_t hover, int32_t full) {
  if (row < 0 || row >= static_cast<int32_t>(rows.size()) || !rows[static_cast<size_t>(row)].hasImage) return;
  // Both counters become floats before dividing: 3 of 12 gives 0.25, where whole numbers would
  // give 0 until hover reached full. full must not be 0.
  c.graphics.Object(kTopList, row).SetOpacity(static_cast<float>(hover) / static_cast<float>(full));
}

const TFramedText* TChoiceMedia::Preview() const {
  return selected >= 0 ? rows[static_cast<size_t>(selected)].preview.get() : nullptr;
}

void TChoiceMedia::DrawPreview(const TSettings& settings) const {
  const TFramedText* preview = Preview();
  if (!preview || !c.renderer) return;
  TMessagePainter(*c.renderer, settings).Draw(*preview);
}

void TChoiceMedia::Clear() {
  // hasImage is the only record of which places were filled here, so the pictures are released
  // before the rows are cleared.
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].hasImage) c.graphics.Object(kTopList, static_cast<int32_t>(i)).Release(c.renderer);
  }
  rows.clear();
  selected = -1;
  typed = 0;
}
