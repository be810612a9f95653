#pragma once
// What a rich choice (op 153) adds to its rows: a picture per row in the top
// graphic list that fades in with the row's hover counter, a preview page
// that types out again each time its row is selected, and a voice that
// starts with the selection. Rows of a plain choice have none of these.
#include <cstdint>
#include <memory>
#include <vector>

#include "qelib/tstring.h"
#include "script/gallery.h"
#include "script/scriptsystem.h"
#include "script/variables.h"
#include "text/framedtext.h"

class TGraphicComponent;
class TSettings;
class TTextVariables;
class TVoicePlayer;
class VOveruv;
namespace translate {
class TTranslator;
struct TTextKey;
}  // namespace translate

class TChoiceMedia {
public:
  struct TContext {
    script::TScriptSystem& system;
    script::TVariables& variables;
    TGraphicComponent& graphics;
    const script::TGalleryTables& gallery;
    const TTextVariables& textVariables;
    TVoicePlayer& voices;
    VOveruv* renderer;  // null: no glyphs, nothing drawn
    // The translation played; null: the game's own language.
    const translate::TTranslator* translator = nullptr;
  };

  // The four words a rich row has after its label and target; the default
  // word (-1) leaves a part out.
  struct TRowWords {
    uint32_t image;
    uint32_t previewSpeaker;
    uint32_t previewMessage;
    uint32_t voice;
  };

  explicit TChoiceMedia(TContext context) : c(context) {}

  // The next row's media. The picture goes to the row's place of the top
  // list, hidden until the row is hovered; the preview is made like a
  // message page, coloured as read when the row was chosen before, with
  // the overlay its translation gives (previewKey names its body).
  void AddRow(const TRowWords& words, bool chosenBefore, bool markSeen,
              const translate::TTextKey& previewKey);
  void AddPlainRow() { rows.emplace_back(); }

  // The selection moved to row: its preview types out again from the first
  // character and its voice starts (not while skipping, nor with voices
  // off). Its picture is drawn above the others from now on.
  void Select(int32_t row, const TSettings& settings, bool skipping);
  // One more character of the preview shown.
  void TypePreview();
  // A row's picture is as opaque as its hover counter is of full.
  void Fade(int32_t row, int32_t hover, int32_t full);
  // The preview page of the selected row, or null.
  const TFramedText* Preview() const;
  void DrawPreview(const TSettings& settings) const;
  // The choice ended: the pictures go back to the renderer, the previews
  // are dropped.
  void Clear();

private:
  struct TRow {
    bool hasImage = false;
    std::unique_ptr<TFramedText> preview;
    qelib::TString voice;
  };

  std::unique_ptr<TFramedText> MakePreview(const TRowWords& words, bool chosenBefore,
                                           const translate::TTextKey& key) const;

  TContext c;
  std::vector<TRow> rows;
  int32_t selected = -1;
  int32_t typed = 0;
};
