#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/ui/button.h"
#include "platform/ui/panel.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/text_input.h"
#include "ui_test_support.h"

namespace kestrel {
namespace {

using test::Pixel;

// Records every message a widget hears, in order.
struct Recorder {
  std::vector<std::string> heard;
  void Watch(Widget& widget) {
    const std::string name = widget.Name();
    widget.on_click.Add([this, name] { heard.push_back(name + " click"); });
    widget.on_press.Add(
        [this, name](bool down) { heard.push_back(name + (down ? " press" : " release")); });
    widget.on_hover.Add(
        [this, name](bool over) { heard.push_back(name + (over ? " hover" : " unhover")); });
  }
};

class InputRouting : public ::testing::Test {
 protected:
  void SetUp() override {
    root = test::MakeRoot();
    back = &root->Add<Button>("Back");
    back->SetSize({400.0f, 400.0f});
    front = &root->Add<Button>("Front");
    front->SetSize({200.0f, 200.0f});
    front->SetDepth(5);
    recorder.Watch(*back);
    recorder.Watch(*front);
  }
  void TearDown() override { UiRoot::SetInputBlocked(false); }

  void Tap(int pointer, float x, float y) {
    root->PointerDown(pointer, Pixel(x, y));
    root->PointerUp(pointer, Pixel(x, y));
  }

  std::unique_ptr<UiRoot> root;
  Button* back = nullptr;
  Button* front = nullptr;
  Recorder recorder;
};

TEST_F(InputRouting, TopmostWidgetWithAHitAreaWins) {
  // A cover on top without a hit area never blocks.
  Sprite& cover = root->Add<Sprite>("Cover");
  cover.SetSize({1000.0f, 1000.0f});
  cover.SetDepth(50);
  EXPECT_EQ(root->HitTest({0.0f, 0.0f}), front);
  EXPECT_EQ(root->HitTest({150.0f, 150.0f}), back);
  EXPECT_EQ(root->HitTest({300.0f, 0.0f}), nullptr);

  // Depth, not the order of creation, decides; equal depths go to the later sibling.
  front->SetDepth(-1);
  EXPECT_EQ(root->HitTest({0.0f, 0.0f}), back);
  front->SetDepth(0);
  EXPECT_EQ(root->HitTest({0.0f, 0.0f}), front);

  // Hidden things take nothing: inactive widgets, and everything under a disabled panel.
  front->SetActive(false);
  EXPECT_EQ(root->HitTest({0.0f, 0.0f}), back);
  Panel& panel = root->Add<Panel>("Panel");
  Button& inside = panel.Add<Button>("Inside");
  inside.SetDepth(9);
  EXPECT_EQ(root->HitTest({0.0f, 0.0f}), &inside);
  panel.SetHitArea(true);  // a disabled panel's own hit area goes with it
  panel.SetEnabled(false);
  EXPECT_EQ(root->HitTest({0.0f, 0.0f}), back);
}

TEST_F(InputRouting, RotatedScaledAndClippedHitAreas) {
  back->SetActive(false);
  front->SetSize({200.0f, 20.0f});
  front->SetRotation(90.0f);
  EXPECT_EQ(root->HitTest({0.0f, 90.0f}), front);
  EXPECT_EQ(root->HitTest({90.0f, 0.0f}), nullptr);
  front->SetRotation(0.0f);
  front->SetScale({2.0f, 2.0f});
  EXPECT_EQ(root->HitTest({190.0f, 0.0f}), front);

  // A clipping panel cuts its children's hit areas to its own rectangle.
  Panel& clip = root->Add<Panel>("Clip");
  clip.SetClipping(true);
  clip.SetSize({100.0f, 100.0f});
  Button& big = clip.Add<Button>("Big");
  big.SetSize({600.0f, 600.0f});
  big.SetDepth(10);
  EXPECT_EQ(root->HitTest({0.0f, 0.0f}), &big);
  EXPECT_EQ(root->HitTest({190.0f, 0.0f}), front);
}

TEST_F(InputRouting, ReleaseGoesToThePressedWidgetAndClicksOnlyOverIt) {
  root->PointerDown(0, Pixel(0.0f, 0.0f));
  root->PointerUp(0, Pixel(150.0f, 150.0f));  // released over Back
  root->PointerDown(0, Pixel(0.0f, 0.0f));
  root->PointerUp(0, Pixel(10.0f, 10.0f));
  const std::vector<std::string> expected = {"Front press", "Front release", "Front press",
                                             "Front release", "Front click"};
  EXPECT_EQ(recorder.heard, expected);
  EXPECT_EQ(root->Selected(), front);
}

TEST_F(InputRouting, SeveralTouchesAtOnce) {
  root->PointerDown(1, Pixel(0.0f, 0.0f));
  root->PointerDown(2, Pixel(150.0f, 150.0f));
  EXPECT_EQ(root->PressedPointerCount(), 2);
  root->PointerUp(2, Pixel(150.0f, 150.0f));
  root->PointerUp(1, Pixel(0.0f, 0.0f));
  const std::vector<std::string> expected = {"Front press", "Back press",    "Back release",
                                             "Back click",  "Front release", "Front click"};
  EXPECT_EQ(recorder.heard, expected);
  // A release with no press, or of an unknown pointer, does nothing.
  root->PointerUp(7, Pixel(0.0f, 0.0f));
  EXPECT_EQ(recorder.heard.size(), expected.size());
}

TEST_F(InputRouting, DisabledButtonHearsHoverAndPressButNeverClicks) {
  int method_calls = 0;
  root->RegisterMethod("StartGame", [&] { ++method_calls; });
  front->SetClickMethod("StartGame");
  Tap(0, 0.0f, 0.0f);
  EXPECT_EQ(method_calls, 1);
  front->SetInteractable(false);
  EXPECT_EQ(front->GetColor(), front->disabled_color);
  recorder.heard.clear();
  Tap(0, 0.0f, 0.0f);
  front->SendClick();
  EXPECT_EQ(method_calls, 1);
  const std::vector<std::string> expected = {"Front press", "Front release"};
  EXPECT_EQ(recorder.heard, expected);

  LogCapture capture;
  front->SetInteractable(true);
  front->SetClickMethod("NoSuchMethod");
  Tap(0, 0.0f, 0.0f);
  EXPECT_EQ(capture.Count("no method named \"NoSuchMethod\""), 1u);
}

TEST_F(InputRouting, HoverLooksAndMouseHover) {
  root->MouseMove(Pixel(0.0f, 0.0f));
  EXPECT_EQ(root->Hovered(), front);
  EXPECT_EQ(front->GetColor(), front->hover_color);
  root->MouseMove(Pixel(150.0f, 150.0f));
  root->MouseMove(Pixel(900.0f, 500.0f));
  const std::vector<std::string> expected = {"Front hover", "Front unhover", "Back hover",
                                             "Back unhover"};
  EXPECT_EQ(recorder.heard, expected);
  EXPECT_EQ(root->Hovered(), nullptr);
  EXPECT_EQ(front->GetColor(), front->default_color);
}

TEST_F(InputRouting, GlobalBlockIgnoresEveryInput) {
  TextInput& field = root->Add<TextInput>("Field");
  field.SetLocalPosition({600.0f, 0.0f});
  root->SetFocus(&field);
  recorder.heard.clear();
  UiRoot::SetInputBlocked(true);
  Tap(0, 0.0f, 0.0f);
  root->MouseMove(Pixel(0.0f, 0.0f));
  root->Navigate(NavigationDirection::kDown);
  root->Submit();
  root->TypeText("abc");
  EXPECT_TRUE(recorder.heard.empty());
  EXPECT_EQ(field.Value(), "");
  EXPECT_EQ(root->Selected(), &field);
  // A press that began before the block ends silently.
  UiRoot::SetInputBlocked(false);
  root->PointerDown(0, Pixel(0.0f, 0.0f));
  UiRoot::SetInputBlocked(true);
  root->PointerUp(0, Pixel(0.0f, 0.0f));
  UiRoot::SetInputBlocked(false);
  EXPECT_EQ(root->PressedPointerCount(), 0);
  const std::vector<std::string> expected = {"Front press"};
  EXPECT_EQ(recorder.heard, expected);
}

TEST_F(InputRouting, WidgetsDestroyedByTheirOwnMessagesAreSafe) {
  front->on_press.Add([this](bool) { front->Destroy(); });
  Tap(0, 0.0f, 0.0f);
  root->UpdateFrame(0.016f, 0.016f);
  EXPECT_EQ(root->FindChild("Front"), nullptr);
  EXPECT_EQ(root->Selected(), nullptr);
  EXPECT_EQ(root->HitTest({0.0f, 0.0f}), back);
}

TEST_F(InputRouting, DraggingAScrollViewDoesNotClickItsItem) {
  back->SetActive(false);
  front->SetActive(false);
  ScrollView& view = root->Add<ScrollView>("View");
  view.SetSize({400.0f, 400.0f});
  Button& item = view.Content().Add<Button>("Item");
  item.SetSize({100.0f, 100.0f});
  recorder.Watch(item);
  root->PointerDown(0, Pixel(0.0f, 0.0f));
  root->PointerMove(0, Pixel(0.0f, 30.0f));
  root->PointerMove(0, Pixel(0.0f, 10.0f));
  root->PointerUp(0, Pixel(0.0f, 10.0f));
  EXPECT_FLOAT_EQ(view.Content().LocalPosition().y, 10.0f);
  EXPECT_FLOAT_EQ(view.Content().LocalPosition().x, 0.0f);  // x is not a movable axis
  const std::vector<std::string> expected = {"Item press", "Item release"};
  EXPECT_EQ(recorder.heard, expected);
}

TEST_F(InputRouting, FocusIsSelectionAndHoverTogether) {
  root->SetFocus(back);
  EXPECT_EQ(root->Selected(), back);
  EXPECT_EQ(root->Hovered(), back);
  root->PointerDown(0, Pixel(0.0f, 0.0f));
  root->ClearFocus();
  EXPECT_EQ(root->Selected(), nullptr);
  EXPECT_EQ(root->Hovered(), nullptr);
  EXPECT_EQ(root->PressedPointerCount(), 0);
  const std::vector<std::string> expected = {"Back hover", "Front press", "Back unhover"};
  EXPECT_EQ(recorder.heard, expected);
}

TEST_F(InputRouting, KeyNavigationFollowsLinksAndSubmitClicks) {
  Button& third = root->Add<Button>("Third");
  third.SetLocalPosition({0.0f, -300.0f});
  recorder.Watch(third);
  back->Navigation().down = front;
  front->Navigation().down = &third;
  third.Navigation().up = front;
  third.Navigation().down = back;  // Back will be hidden: the move is refused

  // With nothing selected, the first navigable widget is focused.
  root->Navigate(NavigationDirection::kDown);
  EXPECT_EQ(root->Selected(), back);
  root->Navigate(NavigationDirection::kDown);
  root->Navigate(NavigationDirection::kDown);
  EXPECT_EQ(root->Selected(), &third);
  EXPECT_EQ(root->Hovered(), &third);
  back->SetActive(false);
  root->Navigate(NavigationDirection::kDown);
  root->Navigate(NavigationDirection::kLeft);  // no link that way
  EXPECT_EQ(root->Selected(), &third);
  root->Submit();
  EXPECT_EQ(recorder.heard.back(), "Third click");
  root->Navigate(NavigationDirection::kUp);
  EXPECT_EQ(root->Selected(), front);
  // A link to a widget that no longer exists reads as no link.
  third.Destroy();
  root->UpdateFrame(0.0f, 0.0f);
  root->Navigate(NavigationDirection::kDown);
  EXPECT_EQ(root->Selected(), front);
}

// A menu whose buttons carry no links is still walked by the keys: the nearest button ahead
// within 45 degrees takes the focus, straight ahead before off to one side.
TEST_F(InputRouting, KeysWithoutALinkGoToTheNearestButtonAhead) {
  back->SetActive(false);
  front->SetLocalPosition({0.0f, 0.0f});
  struct Place {
    const char* name;
    Vector2 at;
  };
  for (const Place& place : {Place{"Up", {0.0f, 300.0f}}, Place{"UpRightFar", {200.0f, 250.0f}},
                             Place{"Right", {400.0f, 40.0f}}, Place{"Diagonal", {-300.0f, -310.0f}},
                             Place{"Down", {20.0f, -600.0f}}}) {
    root->Add<Button>(place.name).SetLocalPosition(place.at);
  }
  struct Case {
    NavigationDirection way;
    const char* expected;
  };
  for (const Case& c :
       {Case{NavigationDirection::kUp, "Up"}, Case{NavigationDirection::kRight, "Right"},
        Case{NavigationDirection::kDown, "Down"}, Case{NavigationDirection::kLeft, "Front"}}) {
    SCOPED_TRACE(c.expected);
    root->SetFocus(front);
    root->Navigate(c.way);
    EXPECT_EQ(root->Selected(), root->FindChild(c.expected));
  }
  // A link wins over the geometry.
  front->Navigation().up = root->FindChild("UpRightFar");
  root->SetFocus(front);
  root->Navigate(NavigationDirection::kUp);
  EXPECT_EQ(root->Selected(), root->FindChild("UpRightFar"));
}

// The white quads drawn in the focus colour, as pixel boxes.
std::vector<UiRect> OutlineQuads(const UiRoot& root) {
  UiDrawList list;
  root.BuildDrawList(list);
  std::vector<UiRect> quads;
  const auto& vertices = list.Vertices();
  for (size_t i = 0; i + 3 < vertices.size(); ++i) {
    bool all = true;
    for (size_t k = i; k < i + 4; ++k) {
      all = all && vertices[k].color == root.focus_outline_color;
    }
    if (all) {
      float left = vertices[i].x;
      float right = left;
      float top = vertices[i].y;
      float bottom = top;
      for (size_t k = i; k < i + 4; ++k) {
        left = std::fmin(left, vertices[k].x);
        right = std::fmax(right, vertices[k].x);
        top = std::fmin(top, vertices[k].y);
        bottom = std::fmax(bottom, vertices[k].y);
      }
      quads.push_back({left, top, right - left, bottom - top});
      i += 3;
    }
  }
  return quads;
}

// Key focus is always marked by an outline around the focused button, just outside it and of the
// same pixel thickness at any scale; a touch takes the mark away until the keys move again.
TEST_F(InputRouting, KeyFocusIsOutlinedAndATouchRemovesTheOutline) {
  EXPECT_TRUE(OutlineQuads(*root).empty());
  front->SetScale({2.0f, 2.0f});
  root->SetFocus(front);
  EXPECT_EQ(root->FocusMarked(), front);
  EXPECT_EQ(front->GetColor(), front->hover_color);
  std::vector<UiRect> quads = OutlineQuads(*root);
  ASSERT_EQ(quads.size(), 4u);
  // The button covers pixels 760..1160 across and 340..740 down at scale 2.
  float left = 1e9f;
  float right = -1e9f;
  for (const UiRect& quad : quads) {
    EXPECT_NEAR(std::fmin(quad.w, quad.h), root->focus_outline_pixels, 1e-3f);
    left = std::fmin(left, quad.x);
    right = std::fmax(right, quad.x + quad.w);
  }
  EXPECT_NEAR(left, 760.0f - root->focus_outline_pixels, 1e-3f);
  EXPECT_NEAR(right, 1160.0f + root->focus_outline_pixels, 1e-3f);

  Tap(0, 0.0f, 0.0f);
  EXPECT_EQ(root->Selected(), front);
  EXPECT_TRUE(OutlineQuads(*root).empty());
  back->Navigation().down = front;
  front->Navigation().up = back;
  root->Navigate(NavigationDirection::kUp);
  EXPECT_EQ(root->FocusMarked(), back);
  EXPECT_EQ(OutlineQuads(*root).size(), 4u);
  // A hidden focused widget is not marked.
  back->SetActive(false);
  EXPECT_EQ(root->FocusMarked(), nullptr);
}

TEST_F(InputRouting, EachTreeLetsGoOfItsDestroyedWidgetsWhateverTheOtherTreesSwept) {
  std::unique_ptr<UiRoot> other = test::MakeRoot();
  Button& gone_here = root->Add<Button>("GoneHere");
  Button& gone_there = other->Add<Button>("GoneThere");
  const size_t here = root->Children().size();
  const size_t there = other->Children().size();
  gone_here.Destroy();
  gone_there.Destroy();
  // The other tree sweeps first; this one must still see that a widget of its own went.
  other->UpdateFrame(0.0f, 0.0f);
  EXPECT_EQ(other->Children().size(), there - 1);
  root->UpdateFrame(0.0f, 0.0f);
  EXPECT_EQ(root->Children().size(), here - 1);
  EXPECT_EQ(root->FindDescendant("GoneHere"), nullptr);
  // With nothing destroyed since, the trees keep what they have.
  root->UpdateFrame(0.0f, 0.0f);
  EXPECT_EQ(root->Children().size(), here - 1);
}

TEST_F(InputRouting, TypingReachesTheSelectedTextInput) {
  TextInput& field = root->Add<TextInput>("Field");
  std::vector<std::string> changes;
  field.on_change.Add([&](const std::string& value) { changes.push_back(value); });
  field.SetCharacterLimit(4);
  root->TypeText("ab");
  EXPECT_TRUE(changes.empty());  // not selected yet
  root->SetFocus(&field);
  root->TypeText("\u65E5b\n");
  root->TypeText("cdef");
  root->Backspace();
  field.SetValue("set");
  const std::vector<std::string> expected = {"\u65E5b", "\u65E5bcd", "\u65E5bc", "set"};
  EXPECT_EQ(changes, expected);
}

}  // namespace
}  // namespace kestrel
