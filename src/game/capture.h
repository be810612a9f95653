#pragma once
// Screen captures into the capture folder: the window's picture as PNG (the
// menu command) and the scene without the message windows as BMP (op 138).
// A name from a script is one plain file name or nothing is written, and
// numbered names stop at capt9998 instead of searching for ever.
#include <cstdint>
#include <filesystem>
#include <optional>

#include "script/commandtable.h"
#include "script/scriptsystem.h"

class TGraphicComponent;
class VOveruv;

constexpr int32_t kLastCaptureNumber = 9998;

// The lowest "capt%04d.<extension>" from 0 to 9998 that does not exist yet in
// the capture folder; nothing when every one is taken.
std::optional<std::filesystem::path> NextCaptureFile(const char* extension);

// Writes the picture (B, G, R, X pixels, pitch in pixels) as an RGB PNG under
// the next free number; false when nothing was written.
bool WritePngCapture(const uint32_t* pixels, int32_t width, int32_t height, int32_t pitch);

class TCaptureCommands {
public:
  struct TContext {
    script::TScriptSystem& system;
    TGraphicComponent& graphics;
    VOveruv* renderer;  // null: captures write nothing
  };

  explicit TCaptureCommands(TContext context) : c(context) {}
  void Register(script::TCommandTable& table);

private:
  void CaptureBmp(const script::TInstruction& in);

  TContext c;
};
