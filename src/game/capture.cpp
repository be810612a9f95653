#include "game/capture.h"

#include <string>

#include "files/files.h"
#include "graphics/bitmap.h"
#include "graphics/graphiccomponent.h"
#include "graphics/voveruv.h"
#include "script/opcodelist.h"

namespace {

// Captures are plain pictures: no alpha channel.
constexpr int32_t kOpaqueRequest = 1;

// A capture that cannot be written is told once and given up.
bool WriteCapture(const std::filesystem::path& file, const std::vector<uint8_t>& bytes) {
  if (bytes.empty()) return false;
  if (files::WriteRealFileAll(file, bytes.data(), bytes.size())) return true;
  files::ReportWriteError(file.string());
  return false;
}

}  // namespace

std::optional<std::filesystem::path> NextCaptureFile(const char* extension) {
  const std::filesystem::path& folder = files::CaptureFolder();
  for (int32_t number = 0; number <= kLastCaptureNumber; ++number) {
    char name[32];
    std::snprintf(name, sizeof name, "capt%04d.%s", number, extension);
    std::error_code error;
    if (!std::filesystem::exists(folder / name, error) && !error) return folder / name;
  }
  return std::nullopt;
}

bool WritePngCapture(const uint32_t* pixels, int32_t width, int32_t height, int32_t pitch) {
  const std::optional<std::filesystem::path> file = NextCaptureFile("png");
  if (!file || !pixels) return false;
  TBitmap bitmap;
  bitmap.CopyScreen(pixels, width, height, pitch);
  return WriteCapture(*file, bitmap.EncodePng(kOpaqueRequest));
}

void TCaptureCommands::Register(script::TCommandTable& table) {
  table.Register(script::op::kCapture,
                 [this](const script::TInstruction& in, script::TStepContext&) { CaptureBmp(in); });
}

// The scene is composed on its own (no message windows, no interface) into
// the back buffer and written; the list is left with a black fill, and the
// step's own list rebuilds the screen.
void TCaptureCommands::CaptureBmp(const script::TInstruction& in) {
  if (!c.renderer) return;
  std::optional<std::filesystem::path> file;
  qelib::TString name;
  if (in.Int(0) == script::kNoTarget || !c.system.Name(in.Word(0), name)) {
    file = NextCaptureFile("bmp");
  } else {
    file = files::CaptureFile(name, "bmp");
  }
  if (!file) {
    c.system.Diagnostics().Error("op 138: no capture file for \"%s\"; nothing was written",
                                 script::Printable(name).c_str());
    return;
  }
  VOveruv& renderer = *c.renderer;
  renderer.BeginCueList(true);
  c.graphics.Draw(renderer, 0, 0, nullptr, false);
  renderer.ComposeWithoutOutput();
  TBitmap bitmap;
  bitmap.CopyScreen(renderer.BackBuffer(), renderer.ScreenWidth(), renderer.ScreenHeight(),
                    renderer.ScreenWidth());
  WriteCapture(*file, bitmap.EncodeBmp(kOpaqueRequest));
  renderer.BeginCueList(true);
}
