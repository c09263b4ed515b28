#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/ui/grid_layout.h"
#include "platform/ui/panel.h"
#include "platform/ui/progress_bar.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/slider.h"
#include "platform/ui/sprite.h"
#include "platform/ui/tween.h"
#include "ui_test_support.h"

namespace kestrel {
namespace {

using test::Pixel;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(Slider, OnlyThePlayersChangesNotify) {
  auto root = test::MakeRoot();
  Slider& slider = root->Add<Slider>("Volume");
  slider.SetSize({200.0f, 20.0f});
  std::vector<float> heard;
  slider.on_change.Add([&](float value) { heard.push_back(value); });

  // Filled from stored settings as the screen opens: silent.
  slider.SetValue(0.2f);
  slider.SetValue(1.5f);
  EXPECT_FLOAT_EQ(slider.Value(), 1.0f);
  slider.SetValue(kNaN);
  EXPECT_FLOAT_EQ(slider.Value(), 0.0f);
  EXPECT_TRUE(heard.empty());

  // The player presses at three quarters, then drags past the right end.
  root->PointerDown(0, Pixel(50.0f, 0.0f));
  root->PointerMove(0, Pixel(400.0f, 5.0f));
  root->PointerMove(0, Pixel(420.0f, 5.0f));  // still 1: no second notice
  root->PointerUp(0, Pixel(420.0f, 5.0f));
  const std::vector<float> expected = {0.75f, 1.0f};
  EXPECT_EQ(heard, expected);

  // Press messages sent from code (pad navigation clicking the focused control) carry no place.
  slider.SetValue(0.3f);
  slider.SendPress(true);
  slider.SendPress(false);
  EXPECT_FLOAT_EQ(slider.Value(), 0.3f);
  EXPECT_EQ(heard.size(), expected.size());
}

TEST(Widget, AlphaMultipliesDownTheTree) {
  auto root = test::MakeRoot();
  Panel& panel = root->Add<Panel>();
  Widget& group = panel.Add<Widget>();
  Sprite& sprite = group.Add<Sprite>();
  panel.SetAlpha(0.5f);
  group.SetAlpha(0.5f);
  sprite.SetAlpha(0.8f);
  EXPECT_FLOAT_EQ(sprite.FinalAlpha(), 0.2f);
  sprite.SetAlpha(3.0f);
  EXPECT_FLOAT_EQ(sprite.Alpha(), 1.0f);
  sprite.SetAlpha(kNaN);
  EXPECT_FLOAT_EQ(sprite.FinalAlpha(), 0.0f);

  // The drawn colour carries the product; a fully faded parent draws nothing below it.
  sprite.SetAlpha(1.0f);
  UiDrawList list;
  root->BuildDrawList(list);
  ASSERT_EQ(list.Vertices().size(), 4u);
  EXPECT_FLOAT_EQ(list.Vertices()[0].color.a, 0.25f);
  panel.SetAlpha(0.0f);
  root->BuildDrawList(list);
  EXPECT_TRUE(list.Vertices().empty());
}

TEST(Widget, AnchorsFollowTheParentsEdges) {
  auto root = test::MakeRoot();
  Widget& bar = root->Add<Widget>("Bar");
  Anchors stretch;
  stretch.left = {true, 0.0f, 10.0f};
  stretch.right = {true, 1.0f, -10.0f};
  stretch.top = {true, 1.0f, 0.0f};
  bar.SetAnchors(stretch);
  bar.SetSize({0.0f, 80.0f});
  Widget& corner = root->Add<Widget>("Corner");
  Anchors bottom_right;
  bottom_right.right = {true, 1.0f, -20.0f};
  bottom_right.bottom = {true, 0.0f, 20.0f};
  corner.SetAnchors(bottom_right);
  corner.SetSize({100.0f, 50.0f});
  corner.SetPivot({0.0f, 0.0f});
  root->UpdateAllAnchors();
  EXPECT_EQ(bar.Size(), (Vector2{1900.0f, 80.0f}));
  EXPECT_EQ(bar.LocalPosition(), (Vector2{0.0f, 500.0f}));
  EXPECT_EQ(corner.LocalPosition(), (Vector2{840.0f, -520.0f}));

  // A wider screen moves both once anchors update.
  root->SetScreenSize({2400.0f, 1080.0f});
  root->UpdateAllAnchors();
  EXPECT_FLOAT_EQ(bar.Size().x, 2380.0f);
  EXPECT_FLOAT_EQ(corner.LocalPosition().x, 1080.0f);
}

TEST(InterfaceSpace, VirtualResolutionAndWorldProjection) {
  auto root = test::MakeRoot();
  struct Case {
    Vector2 screen;
  };
  // The same screen fraction lands on the same interface point at any resolution, and a length
  // scaled by the width stays the same share of the width.
  for (const Case c :
       {Case{{1280.0f, 720.0f}}, Case{{2560.0f, 1440.0f}}, Case{{2400.0f, 1080.0f}}}) {
    root->SetScreenSize(c.screen);
    const Vector2 size = root->VirtualSize();
    EXPECT_FLOAT_EQ(size.y, 1080.0f);
    const Vector2 quarter = root->ScreenToInterface({c.screen.x * 0.75f, c.screen.y * 0.5f});
    EXPECT_NEAR(quarter.x / size.x, 0.25f, 1e-5f);
    EXPECT_NEAR(root->ScaleByWidth(360.0f) / size.x, 360.0f / 1920.0f, 1e-6f);
    const Vector2 back = root->InterfaceToScreen(quarter);
    EXPECT_NEAR(back.x, c.screen.x * 0.75f, 1e-3f);
  }

  root->SetScreenSize({1920.0f, 1080.0f});
  // A camera that maps world x, y straight to clip space, with w = z (a point 1 unit ahead at
  // x = 0.5 sits halfway to the right edge).
  Matrix4x4 projection = Matrix4x4::Identity();
  projection(3, 3) = 0.0f;
  projection(3, 2) = 1.0f;
  const auto ahead = root->ProjectWorldPoint(projection, {0.5f, -0.5f, 1.0f});
  ASSERT_TRUE(ahead.has_value());
  EXPECT_NEAR(ahead->x, 480.0f, 1e-3f);
  EXPECT_NEAR(ahead->y, -270.0f, 1e-3f);
  EXPECT_FLOAT_EQ(ahead->z, 0.0f);
  EXPECT_FALSE(root->ProjectWorldPoint(projection, {0.0f, 0.0f, -1.0f}).has_value());

  // Into a container's own space (the marker container may be moved and scaled).
  Widget& markers = root->Add<Widget>("Markers");
  markers.SetLocalPosition({100.0f, 0.0f});
  markers.SetScale({2.0f, 2.0f});
  const auto local = root->ProjectWorldPoint(projection, {0.5f, -0.5f, 1.0f}, &markers);
  ASSERT_TRUE(local.has_value());
  EXPECT_NEAR(local->x, 190.0f, 1e-3f);
  EXPECT_NEAR(local->y, -135.0f, 1e-3f);

  root->SetSafeArea({100.0f, 0.0f, 1720.0f, 1080.0f});
  EXPECT_EQ(root->SafeArea(), (UiRect{100.0f, 0.0f, 1720.0f, 1080.0f}));
}

TEST(ScrollView, CentresOnAChildAlongItsMovableAxes) {
  auto root = test::MakeRoot();
  ScrollView& view = root->Add<ScrollView>("List");
  view.SetSize({400.0f, 300.0f});
  view.SetLocalPosition({-200.0f, 100.0f});
  view.can_move_x = false;
  view.can_move_y = true;
  Widget& item = view.Content().Add<Widget>("Item");
  item.SetLocalPosition({50.0f, -420.0f});
  item.SetSize({80.0f, 40.0f});

  EXPECT_TRUE(view.CenterOn(item));
  EXPECT_EQ(view.Content().SpringTarget(), (Vector2{0.0f, 420.0f}));
  int finished = 0;
  view.Content().on_spring_finished.Add([&] { ++finished; });
  // The spring runs on the real clock: it arrives even with the game paused.
  for (int frame = 0; frame < 120; ++frame) {
    root->UpdateFrame(0.0f, 1.0f / 30.0f);
  }
  EXPECT_EQ(view.Content().LocalPosition(), (Vector2{0.0f, 420.0f}));
  EXPECT_EQ(finished, 1);
  // The item now sits at the view's centre vertically; x stayed where it was.
  const Vector2 centre = view.InterfaceToLocal(item.LocalToInterface({0.0f, 0.0f}));
  EXPECT_NEAR(centre.y, 0.0f, 1e-3f);
  EXPECT_NEAR(centre.x, 50.0f, 1e-3f);

  // An item elsewhere is refused; the spring can be stopped by a drag.
  Widget& stranger = root->Add<Widget>();
  EXPECT_FALSE(view.CenterOn(stranger));
  view.can_move_x = true;
  view.CenterOn(item);
  EXPECT_TRUE(view.Content().Springing());
  view.TakeDrag({{5.0f, 5.0f}, {0.0f, 0.0f}});
  EXPECT_FALSE(view.Content().Springing());
}

TEST(ScrollView, ClipsWhatItDraws) {
  auto root = test::MakeRoot();
  ScrollView& view = root->Add<ScrollView>("List");
  view.SetSize({200.0f, 100.0f});
  view.Content().Add<Sprite>("Row").SetSize({300.0f, 300.0f});
  UiDrawList list;
  root->BuildDrawList(list);
  ASSERT_EQ(list.Batches().size(), 1u);
  const UiScissor& scissor = list.Batches()[0].scissor;
  EXPECT_TRUE(scissor.enabled);
  EXPECT_EQ(scissor.x, 860);
  EXPECT_EQ(scissor.y, 490);
  EXPECT_EQ(scissor.w, 200);
  EXPECT_EQ(scissor.h, 100);
  // The geometry itself is cut, so renderers without scissor show the same.
  for (const UiVertex& vertex : list.Vertices()) {
    EXPECT_GE(vertex.x, 860.0f);
    EXPECT_LE(vertex.x, 1060.0f);
    EXPECT_GE(vertex.y, 490.0f);
    EXPECT_LE(vertex.y, 590.0f);
  }
  EXPECT_EQ(list.TriangleCount(), 2u);
}

TEST(Tween, RunsOnTheChosenClockAndFinishesOnce) {
  auto root = test::MakeRoot();
  Widget& widget = root->Add<Widget>();
  auto& fade = widget.AddTween<TweenAlpha>(1.0f, 0.0f, 1.0f);
  auto& slide = widget.AddTween<TweenPosition>(Vector2{0.0f, 0.0f}, Vector2{100.0f, 0.0f}, 2.0f);
  slide.ignore_time_scale = true;
  int fade_done = 0;
  fade.on_finished.Add([&] { ++fade_done; });

  // Paused game: only the real-time tween moves.
  root->UpdateFrame(0.0f, 0.5f);
  EXPECT_FLOAT_EQ(widget.Alpha(), 1.0f);
  EXPECT_FLOAT_EQ(widget.LocalPosition().x, 25.0f);
  root->UpdateFrame(0.5f, 0.5f);
  EXPECT_FLOAT_EQ(widget.Alpha(), 0.5f);
  root->UpdateFrame(0.75f, 0.0f);
  root->UpdateFrame(0.75f, 0.0f);
  EXPECT_FLOAT_EQ(widget.Alpha(), 0.0f);
  EXPECT_EQ(fade_done, 1);
  EXPECT_FALSE(fade.Playing());

  // Reverse plays back; a bad delta never moves anything.
  fade.PlayReverse();
  root->UpdateFrame(kNaN, kNaN);
  EXPECT_FLOAT_EQ(widget.Alpha(), 0.0f);
  root->UpdateFrame(0.25f, 0.0f);
  EXPECT_FLOAT_EQ(widget.Alpha(), 0.25f);
  EXPECT_FLOAT_EQ(widget.LocalPosition().x, 50.0f);
}

TEST(Tween, DelayStylesScaleAndColour) {
  auto root = test::MakeRoot();
  Widget& widget = root->Add<Widget>();
  auto& grow = widget.AddTween<TweenScale>(Vector2{1.0f, 1.0f}, Vector2{2.0f, 2.0f}, 1.0f);
  grow.delay = 0.5f;
  grow.ResetToBeginning();
  grow.style = TweenStyle::kPingPong;
  root->UpdateFrame(0.75f, 0.75f);
  EXPECT_FLOAT_EQ(widget.Scale().x, 1.25f);
  root->UpdateFrame(1.0f, 1.0f);  // past the end: comes back
  EXPECT_FLOAT_EQ(widget.Scale().x, 1.75f);
  EXPECT_TRUE(grow.Playing());

  widget.RemoveTweens();
  auto& tint = widget.AddTween<TweenColor>(Color::Black(), Color::White(), 0.0f);
  root->UpdateFrame(0.01f, 0.01f);  // zero duration: straight to the end
  EXPECT_EQ(widget.GetColor(), Color::White());
  EXPECT_FALSE(tint.Playing());

  // A finish listener may clear the tweens it belongs to.
  auto& last = widget.AddTween<TweenAlpha>(1.0f, 0.0f, 0.1f);
  last.on_finished.Add([&] { widget.RemoveTweens(); });
  root->UpdateFrame(1.0f, 1.0f);
  EXPECT_TRUE(widget.Tweens().empty());
}

TEST(Widgets, ValuesAreKeptInRange) {
  auto root = test::MakeRoot();
  ProgressBar& bar = root->Add<ProgressBar>();
  Sprite& ring = root->Add<Sprite>();
  Widget& box = root->Add<Widget>();
  for (float bad : {-1.0f, 2.0f, kNaN}) {
    bar.SetValue(bad);
    ring.SetFillAmount(bad);
    EXPECT_GE(bar.Value(), 0.0f);
    EXPECT_LE(bar.Value(), 1.0f);
    EXPECT_GE(ring.FillAmount(), 0.0f);
    EXPECT_LE(ring.FillAmount(), 1.0f);
  }
  box.SetSize({10.4f, -3.0f});
  EXPECT_EQ(box.Size(), (Vector2{10.0f, 0.0f}));
  box.SetLocalPosition({kNaN, 1.0f});
  EXPECT_EQ(box.LocalPosition(), (Vector2{0.0f, 1.0f}));
  box.SetScale({0.0f, 0.0f});
  EXPECT_EQ(box.InterfaceToLocal({5.0f, 5.0f}), Vector2::Zero());
}

TEST(Sprite, FillsCoverTheirShareOfTheRectangle) {
  auto root = test::MakeRoot();
  Sprite& sprite = root->Add<Sprite>();
  sprite.SetSize({100.0f, 100.0f});
  auto covered_area = [&] {
    UiDrawList list;
    root->BuildDrawList(list);
    const auto& v = list.Vertices();
    const auto& i = list.Indices();
    double area = 0.0;
    for (size_t t = 0; t + 2 < i.size(); t += 3) {
      const UiVertex& a = v[i[t]];
      const UiVertex& b = v[i[t + 1]];
      const UiVertex& c = v[i[t + 2]];
      area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5;
    }
    return area;
  };
  struct Case {
    FillMethod method;
    float amount;
  };
  for (const Case c : {Case{FillMethod::kHorizontal, 0.3f}, Case{FillMethod::kVertical, 0.6f},
                       Case{FillMethod::kRadial360, 0.125f}, Case{FillMethod::kRadial360, 0.625f},
                       Case{FillMethod::kRadial360, 1.0f}, Case{FillMethod::kRadial360, 0.0f}}) {
    sprite.SetFill(c.method);
    sprite.SetFillAmount(c.amount);
    // On a square, radial amounts at eighths of a turn cover the same share of the area.
    EXPECT_NEAR(covered_area(), 10000.0 * c.amount, 1.0) << static_cast<int>(c.method);
  }
}

TEST(GridLayout, PlacesActiveChildrenInLines) {
  auto root = test::MakeRoot();
  GridLayout& grid = root->Add<GridLayout>();
  grid.cell_size = {100.0f, 50.0f};
  grid.max_per_line = 2;
  std::vector<Widget*> cells;
  for (int i = 0; i < 5; ++i) {
    cells.push_back(&grid.Add<Widget>());
  }
  cells[1]->SetActive(false);
  grid.Reposition();
  EXPECT_EQ(cells[0]->LocalPosition(), (Vector2{0.0f, 0.0f}));
  EXPECT_EQ(cells[2]->LocalPosition(), (Vector2{100.0f, 0.0f}));
  EXPECT_EQ(cells[3]->LocalPosition(), (Vector2{0.0f, -50.0f}));
  EXPECT_EQ(cells[4]->LocalPosition(), (Vector2{100.0f, -50.0f}));
  grid.vertical = true;
  grid.Reposition();
  EXPECT_EQ(cells[2]->LocalPosition(), (Vector2{0.0f, -50.0f}));
  EXPECT_EQ(cells[3]->LocalPosition(), (Vector2{100.0f, 0.0f}));
}

}  // namespace
}  // namespace kestrel
