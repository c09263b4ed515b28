// Cost of one interface screen of 300 widgets (labels, buttons, sprites, sliders inside panels):
// laying out (anchors, grid, text shaping on a change of language) and writing the draw list.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/log.h"
#include "platform/ui/button.h"
#include "platform/ui/font_library.h"
#include "platform/ui/glyph_atlas.h"
#include "platform/ui/grid_layout.h"
#include "platform/ui/label.h"
#include "platform/ui/panel.h"
#include "platform/ui/slider.h"
#include "platform/ui/text_layout.h"
#include "platform/ui/ui_root.h"

namespace kestrel {
namespace {

// The benchmark programs get no asset path from the build; the tables sit beside this file's
// folder in the source tree.
std::string LocalizationDirectory() {
  return (std::filesystem::path(__FILE__).parent_path().parent_path() / "assets" / "localization")
      .string();
}

struct Screen {
  FontLibrary fonts;
  GlyphAtlas atlas{fonts};
  TextShaper shaper{fonts, atlas};
  Localization localization;
  std::unique_ptr<UiRoot> root;
  GridLayout* grid = nullptr;

  Screen() {
    localization.LoadDirectory(LocalizationDirectory());
    root = std::make_unique<UiRoot>("Bench", 1080.0f, Vector2{1920.0f, 1080.0f}, &shaper,
                                    &localization);
    Panel& panel = root->Add<Panel>("Panel");
    Anchors fill;
    fill.left = {true, 0.0f, 20.0f};
    fill.right = {true, 1.0f, -20.0f};
    fill.bottom = {true, 0.0f, 20.0f};
    fill.top = {true, 1.0f, -20.0f};
    panel.SetAnchors(fill);
    grid = &panel.Add<GridLayout>("Grid");
    grid->cell_size = {180.0f, 100.0f};
    grid->max_per_line = 10;
    grid->SetLocalPosition({-860.0f, 480.0f});
    const char* keys[] = {"tip0", "gallery_button", "gallery_slider", "estimated"};
    // 75 cells of four widgets each: a button, its label, a sprite and a slider.
    for (int i = 0; i < 75; ++i) {
      Button& button = grid->Add<Button>("Cell" + std::to_string(i));
      button.SetSize({170.0f, 60.0f});
      Label& label = button.Add<Label>("Text");
      label.SetSize({170.0f, 60.0f});
      label.SetFontSize(18);
      label.SetKey(keys[i % 4]);
      Sprite& icon = button.Add<Sprite>("Icon");
      icon.SetSize({20.0f, 20.0f});
      icon.SetLocalPosition({-70.0f, 20.0f});
      Slider& slider = button.Add<Slider>("Slider");
      slider.SetSize({150.0f, 10.0f});
      slider.SetLocalPosition({0.0f, -35.0f});
      slider.SetValue(static_cast<float>(i) / 75.0f);
    }
  }
};

Screen& SharedScreen() {
  static Screen* screen = [] {
    Log::SetConsole(false);
    return new Screen();
  }();
  return *screen;
}

void BM_LayoutScreen(benchmark::State& state) {
  Screen& screen = SharedScreen();
  for (auto _ : state) {
    screen.root->UpdateAllAnchors();
    screen.grid->Reposition();
    screen.root->UpdateFrame(0.016f, 0.016f);
  }
  state.SetLabel("300 widgets: anchors, grid, frame update");
}
BENCHMARK(BM_LayoutScreen);

void BM_DrawScreen(benchmark::State& state) {
  Screen& screen = SharedScreen();
  UiDrawList list;
  for (auto _ : state) {
    screen.root->BuildDrawList(list);
    benchmark::DoNotOptimize(list.Vertices().data());
  }
  state.counters["triangles"] = static_cast<double>(list.TriangleCount());
  state.counters["batches"] = static_cast<double>(list.Batches().size());
  state.SetLabel("300 widgets: draw list with cached text");
}
BENCHMARK(BM_DrawScreen);

// Switching language reshapes every label (glyphs already in the atlas after the first pass).
void BM_RelayoutAllText(benchmark::State& state) {
  Screen& screen = SharedScreen();
  UiDrawList list;
  bool japanese = false;
  for (auto _ : state) {
    japanese = !japanese;
    screen.localization.SetLanguage(japanese ? "Japanese" : "Hindi");
    screen.root->BuildDrawList(list);
  }
  state.SetLabel("75 labels reshaped and drawn");
}
BENCHMARK(BM_RelayoutAllText);

void BM_HitTest(benchmark::State& state) {
  Screen& screen = SharedScreen();
  float x = -900.0f;
  for (auto _ : state) {
    x = x > 900.0f ? -900.0f : x + 13.0f;
    benchmark::DoNotOptimize(screen.root->HitTest({x, 200.0f}));
  }
  state.SetLabel("topmost hit over 300 widgets");
}
BENCHMARK(BM_HitTest);

}  // namespace
}  // namespace kestrel

BENCHMARK_MAIN();
