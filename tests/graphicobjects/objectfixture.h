#pragma once
// A renderer of the game's screen size, a file layer over a temporary
// program folder, and helpers that build image and animation files and put
// them into the pack "misc/chr.pk".
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "files/files.h"
#include "files/packwriter.h"
#include "graphics/pixel.h"
#include "graphics/sgxfile.h"
#include "graphics/voveruv.h"
#include "orvimage/animmanifest.h"
#include "orvimage/sgencoder.h"

namespace objecttest {

using Bytes = std::vector<uint8_t>;

constexpr int32_t kScreenWidth = 1280;
constexpr int32_t kScreenHeight = 720;
constexpr const char* kPack = "misc/chr.pk";

// An opaque picture of one colour (0x00RRGGBB) on a canvas of its own size.
inline Bytes SolidImage(int32_t width, int32_t height, uint32_t rgb) {
  TPixelPlane plane;
  plane.width = width;
  plane.height = height;
  plane.pixels.assign(size_t(width) * size_t(height),
                      graphics::MakePixel(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF, 255));
  return orvimage::ImageFile({orvimage::RgbChunk(plane, orvimage::kCodingRaw, {})});
}

// One step of a sequence: its entries.
using Step = std::vector<TSgxEntry>;

struct Sequence {
  std::string name;
  std::vector<Step> steps;
};

// An animation whose objects are embedded images (or named files, given as
// names) and the given sequences.
struct Object {
  Bytes embedded;
  std::string name;
};

inline Bytes Animation(const std::vector<Object>& objects, const std::vector<Sequence>& sequences) {
  TSgxFile file;
  for (const Object& object : objects) {
    TSgxObject& out = file.objects.emplace_back();
    out.present = true;
    out.named = !object.name.empty();
    out.name = object.name;
    out.embedded = object.embedded;
  }
  for (const Sequence& sequence : sequences) {
    TSgxSequence& out = file.sequences.emplace_back();
    out.name = sequence.name;
    out.steps = sequence.steps;
  }
  return orvimage::AnimationFile(file);
}

class TObjectTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::random_device seed;
    root = std::filesystem::temp_directory_path() /
           ("orv-objects-" + std::to_string(seed()) + "-" + std::to_string(seed()));
    std::filesystem::create_directories(root / "program" / "misc");
    files::TFileRoots roots;
    roots.programFolder = root / "program";
    roots.userDataFolder = root / "user";
    roots.mountsFile = root / "mounts";
    Write(roots.mountsFile, {});
    files::TFileHooks hooks;
    hooks.fileError = [this](const std::string& text) {
      fileErrors.push_back(text);
      return false;
    };
    hooks.postQuit = [] {};
    files::Initialise(roots, hooks);
    renderer.Init(kScreenWidth, kScreenHeight, 1024, 256, 0, {}, 1.0f, nullptr);
  }

  void TearDown() override {
    files::Release();
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }

  static void Write(const std::filesystem::path& file, const Bytes& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }

  // Writes the pack with the given members (name, bytes).
  void Pack(const std::vector<std::pair<std::string, Bytes>>& members) {
    std::vector<TPackInput> inputs;
    for (const auto& [name, bytes] : members) inputs.push_back(TPackInput{name, bytes, {}, 0, 0});
    Write(root / "program" / kPack, BuildPack(inputs, TPackOptions{}));
  }

  std::vector<TCue> Cues() const {
    auto span = renderer.Cues().Current();
    return {span.begin(), span.end()};
  }

  // The back buffer pixel (0x00RRGGBB) after composing the current list.
  uint32_t ComposedPixel(int32_t x, int32_t y) {
    platform::TRect unionRect;
    renderer.Compose(unionRect, nullptr, 0);
    return renderer.BackBuffer()[size_t(y) * kScreenWidth + size_t(x)] & 0xFFFFFF;
  }

  std::filesystem::path root;
  VOveruv renderer;
  std::vector<std::string> fileErrors;
};

}  // namespace objecttest
