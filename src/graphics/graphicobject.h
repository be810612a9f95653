#pragma once
// A picture the scripts place on the screen: loaded by name from a pack
// archive, drawn by adding items to the renderer's draw list, saved with the
// game. A plain image is a TSingleGraphic; animations are TAnimatedGraphic.
//
// Operations that take or free image slots accept a null renderer (then no
// slot is taken), so plain data can be loaded without one. An object gives
// its slots back only when released with the renderer that loaded it; the
// destructor leaves the renderer alone, since it may be gone by then.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "files/files.h"
#include "graphics/graphicadjustments.h"
#include "qelib/tstring.h"
#include "save/savableobject.h"

class VOveruv;

class TGraphicObject : public TSavableObject {
public:
  TGraphicObject() = default;
  TGraphicObject(const TGraphicObject&) = delete;
  TGraphicObject& operator=(const TGraphicObject&) = delete;
  virtual ~TGraphicObject() = default;

  // Releases, remembers archive, name and adjustments, then reads the file
  // (see ReadByName) and parses it. A file that cannot be read leaves the
  // object empty.
  virtual void LoadByName(VOveruv* renderer, std::string_view archive, std::string_view name,
                          const TGraphicAdjustments* adjustments);
  // Release, then Parse.
  virtual void LoadFromMemory(VOveruv* renderer, std::span<const uint8_t> bytes,
                              const TGraphicAdjustments* adjustments);
  // Builds the object from an in-memory file.
  virtual void Parse(VOveruv* renderer, std::span<const uint8_t> bytes,
                     const TGraphicAdjustments* adjustments) = 0;
  // Frees slots and children and forgets archive and name.
  virtual void Release(VOveruv* renderer);
  // Loads the remembered name again (nothing when no name is set).
  virtual void Reload(VOveruv* renderer);
  // Draw with the object's own current step.
  virtual bool DrawCurrent(VOveruv& renderer, int32_t x, int32_t y, float opacity, bool* started,
                           bool withOverlay);
  // Adds the draw items of one step at x, y; started (may be null) is set
  // when a move begins in this frame.
  virtual bool Draw(VOveruv& renderer, int32_t step, int32_t x, int32_t y, float opacity, bool* started,
                    bool withOverlay) = 0;
  // Advances one frame.
  virtual void Tick() {}
  // Chooses the step to show; returns the last step index.
  virtual int32_t SetStep(int32_t) { return 0; }
  virtual int32_t Width() const = 0;
  virtual int32_t Height() const = 0;

  bool HasAdjustments() const { return hasAdjustments; }
  const TGraphicAdjustments& Adjustments() const { return adjustments; }
  const qelib::TString& Archive() const { return archive; }
  const qelib::TString& Name() const { return name; }

  // The pack and member a caller's name stands for: "pack:member" names a
  // member of another pack (its extension becomes ".pk"), any other name a
  // member of the given archive.
  static files::TMemberPath MemberOf(std::string_view archive, std::string_view name);
  // The member name a caller's name stands for: ".sg" is added to a name
  // without a dot, and "sg" to one that ends with its dot.
  static qelib::TString ExtendedName(std::string_view name);
  // Where the overlay of a member lives: "mask/" goes after the last "/", or
  // in front of a name without one.
  static qelib::TString OverlayName(std::string_view extendedName);

protected:
  // The bytes of the extended name, read quietly, or else of the name as
  // given, read with the file layer's retry dialog. nameRead receives the
  // member that was read.
  static std::optional<std::vector<uint8_t>> ReadByName(std::string_view archive, std::string_view name,
                                                        qelib::TString* nameRead);
  void Remember(std::string_view archive, std::string_view name, const TGraphicAdjustments* adjustments);
  void Forget();

private:
  bool hasAdjustments = false;
  TGraphicAdjustments adjustments;
  qelib::TString archive;
  qelib::TString name;
};
