// One frame of a crowded scene: a background and 32 characters, each an
// animation of a body and a face whose steps move the face, ticked, drawn
// through the graphic component and composed into the back buffer.
#include <benchmark/benchmark.h>

#include <vector>

#include "graphics/benchpictures.h"
#include "graphics/graphiccomponent.h"
#include "graphics/sgxfile.h"
#include "graphics/voveruv.h"
#include "orvimage/animmanifest.h"
#include "orvimage/sgencoder.h"

namespace {

constexpr int32_t kCharacters = 32;
constexpr int32_t kBodyWidth = 160, kBodyHeight = 360;
constexpr int32_t kFaceSize = 60;
constexpr int32_t kSteps = 3;
constexpr int32_t kSpread = 36;
constexpr int32_t kCueCapacity = 512;
constexpr int32_t kMoveFrames = 20;

std::vector<uint8_t> ImageFile(const TPixelPlane& picture) {
  return orvimage::ImageFile({orvimage::RgbChunk(picture, orvimage::kCodingPixelRuns, {})});
}

// Body and face, the face shifting by a few pixels from step to step.
std::vector<uint8_t> CharacterFile() {
  TSgxFile file;
  for (const TPixelPlane& part :
       {bench::Sprite(kBodyWidth, kBodyHeight), bench::Sprite(kFaceSize, kFaceSize)}) {
    TSgxObject& object = file.objects.emplace_back();
    object.present = true;
    object.embedded = ImageFile(part);
  }
  TSgxSequence& sequence = file.sequences.emplace_back();
  for (int16_t step = 0; step < kSteps; ++step) {
    sequence.steps.push_back({{1, 0, 0, 0, 1.0f}, {2, 0, 0, int16_t(-120 + 2 * step), 1.0f}});
  }
  return orvimage::AnimationFile(file);
}

struct TScene {
  TScene() {
    renderer.Init(bench::kScreenWidth, bench::kScreenHeight, 1024, kCueCapacity, 0, {}, 1.0f, nullptr);
    component.Object(kBackgroundList, 0).LoadFromMemory(&renderer, ImageFile(bench::Background()), nullptr);
    const std::vector<uint8_t> character = CharacterFile();
    for (int32_t i = 0; i < kCharacters; ++i) {
      TAnimatedGraphic& object = component.Object(kSpriteList, i);
      object.LoadFromMemory(&renderer, character, nullptr);
      object.SetPosition((i - kCharacters / 2) * kSpread, (i % 4) * 20);
      // Start the characters out of step with each other.
      for (int32_t t = 0; t < i % kSteps; ++t) object.Tick();
    }
    rects.resize(size_t(renderer.MaxDirtyRects()));
  }
  ~TScene() { component.ReleaseAll(&renderer); }

  void Frame() {
    component.Tick();
    renderer.BeginCueList(false);
    component.Draw(renderer, 0, 0, nullptr, false);
    platform::TRect unionRect;
    benchmark::DoNotOptimize(renderer.Compose(unionRect, rects.data(), int32_t(rects.size())));
  }

  VOveruv renderer;
  TGraphicComponent component;
  std::vector<platform::TRect> rects;
};

void ReportCells(benchmark::State& state, const VOveruv& renderer) {
  state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["cue items"] = double(renderer.Cues().Previous().size());
}

void BM_Compose32AnimatedCharacters(benchmark::State& state) {
  TScene scene;
  for (auto _ : state) scene.Frame();
  ReportCells(state, scene.renderer);
}
BENCHMARK(BM_Compose32AnimatedCharacters)->Unit(benchmark::kMillisecond);

// Every character is walking somewhere as well.
void BM_Compose32MovingCharacters(benchmark::State& state) {
  TScene scene;
  int32_t frame = 0;
  for (auto _ : state) {
    if (frame++ % kMoveFrames == 0) {
      for (int32_t i = 0; i < kCharacters; ++i) {
        TAnimatedGraphic& object = scene.component.Object(kSpriteList, i);
        object.MoveTo(object.X() + (frame % (2 * kMoveFrames) == 1 ? 40 : -40), object.Y(), kMoveFrames);
      }
    }
    scene.Frame();
  }
  ReportCells(state, scene.renderer);
}
BENCHMARK(BM_Compose32MovingCharacters)->Unit(benchmark::kMillisecond);

// At half opacity every character is composed off screen as a group first.
void BM_Compose32FadingCharacters(benchmark::State& state) {
  TScene scene;
  for (int32_t i = 0; i < kCharacters; ++i) scene.component.Object(kSpriteList, i).SetOpacity(0.5f);
  for (auto _ : state) scene.Frame();
  ReportCells(state, scene.renderer);
}
BENCHMARK(BM_Compose32FadingCharacters)->Unit(benchmark::kMillisecond);

}  // namespace
