/*
 * Checks the components that give menu controls their behaviour: scrolling a list to the hovered
 * item, keeping one highlight in a group, opening a link, and clicking whatever has the focus. The
 * fixtures share one world and one interface root. A component lives on an object of the world and
 * is tied to a widget, or to the root, by Attach, usually after its fields are set. The tests then
 * hover, focus or click, and read the outcome from the list's spring, the highlights, recorded
 * messages or the captured log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/frame_stepper.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/device/url_opener.h"
#include "platform/scene/resources.h"
#include "platform/ui/button.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/ui_root.h"
#include "ui/widgets/button_selected.h"
#include "ui/widgets/button_social.h"
#include "ui/widgets/center_scrollview_on_select.h"
#include "ui/widgets/switch_navigate_ui.h"
#include "ui/widgets/widget_kinds.h"

namespace kestrel::game {
namespace {

// A 1000 x 1000 pixel screen showing 1000 interface units, (0, 0) at the centre, y up.
class MenuNavigationTest : public testing::Test {
 protected:
  void SetUp() override {
    RegisterWidgetKinds();
    world_.MakeCurrent();
  }
  // Each call creates a new object, even for a name already used, so the three "Member" components
  // of the highlight tests sit on separate objects.
  template <typename T>
  T& Make(const char* name) {
    return *world_.CreateObject(name).AddComponent<T>();
  }

  // Declared before root_, so it is destroyed after it: the components are still alive while the
  // widgets go.
  World world_;
  UiRoot root_{"ui", 1000.0f, {1000.0f, 1000.0f}};
};

// A list that scrolls vertically, its content panel at rest at 0, items in a grid inside it.
class CentringTest : public MenuNavigationTest {
 protected:
  void SetUp() override {
    MenuNavigationTest::SetUp();
    view_ = &root_.Add<ScrollView>("List");
    view_->SetSize({400.0f, 400.0f});
    view_->SetClipping(true);
    // The grid is a child of the content panel, so an item's place in the list is the grid's
    // position plus its own.
    grid_ = &view_->Content().Add<Widget>("Grid");
  }
  Panel& Content() const { return view_->Content(); }

  ScrollView* view_ = nullptr;
  Widget* grid_ = nullptr;
};

TEST_F(CentringTest, AHoveredItemFartherThanTheDistanceSpringsTheListToIt) {
  struct Case {
    const char* label;
    Vector2 grid_at;
    Vector2 item_at;
    bool vertical;
    bool can_move_y;
    // Whether a spring starts at all, not whether the list travels: a list that cannot scroll up
    // and down still springs, but to 0.
    bool moves;
    Vector2 target;
  };
  // The list moves opposite to the item: an item at -120 gives the target 120. The same item in a
  // vertical list gives 70, which is 50 less. With the grid at -60 and the item at -50 the sum is
  // -110, so the target is 110, although -50 alone would lie within the distance. The component's
  // own distance is left unset here; 80 stays inside it and 110 does not.
  const Case cases[] = {
      {"within the distance", {0.0f, 0.0f}, {0.0f, -80.0f}, false, true, false, {}},
      {"beyond it", {0.0f, 0.0f}, {0.0f, -120.0f}, false, true, true, {0.0f, 120.0f}},
      {"vertical list aims lower", {0.0f, 0.0f}, {0.0f, -120.0f}, true, true, true, {0.0f, 70.0f}},
      {"the grid's place counts",
       {0.0f, -60.0f},
       {0.0f, -50.0f},
       false,
       true,
       true,
       {0.0f, 110.0f}},
      {"a list that cannot scroll up and down stays",
       {0.0f, 0.0f},
       {0.0f, -120.0f},
       false,
       false,
       true,
       {0.0f, 0.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // All cases share one list, so a spring or offset left by the case before would distort this
    // one.
    Content().StopSpring();
    Content().SetLocalPosition({});
    grid_->SetLocalPosition(c.grid_at);
    view_->can_move_y = c.can_move_y;
    Button& item = grid_->Add<Button>(c.label);
    item.SetLocalPosition(c.item_at);
    auto& centre = Make<CenterScrollviewOnSelect>("Item");
    centre.grid = "Grid";
    centre.vertical = c.vertical;
    centre.Attach(item);
    // Key focus hovers the item, as a pointer would.
    root_.SetFocus(&item);
    EXPECT_EQ(Content().Springing(), c.moves);
    if (c.moves) {
      EXPECT_NEAR(Content().SpringTarget().x, c.target.x, 1e-3f);
      EXPECT_NEAR(Content().SpringTarget().y, c.target.y, 1e-3f);
    }
    // Takes the hover off this item, so the next case starts with nothing focused.
    root_.SetFocus(nullptr);
  }
}

// An item of a list without a grid counts no grid offset and says so once; outside any list it
// does nothing.
TEST_F(CentringTest, NoGridCountsAsNoOffsetAndNoListDoesNothing) {
  Button& item = Content().Add<Button>("Loose");
  item.SetLocalPosition({0.0f, -150.0f});
  auto& centre = Make<CenterScrollviewOnSelect>("Loose");
  // The item sits directly in the content panel and the component's grid field is not set, so only
  // the item's own -150 counts and the target is 150.
  centre.Attach(item);
  LogCapture capture;
  centre.OnHover(true);
  centre.OnHover(false);
  // The count spans both hover calls, in and out.
  EXPECT_EQ(capture.Count("its offset counts as 0", LogLevel::kWarning), 1u);
  EXPECT_TRUE(Content().Springing());
  EXPECT_NEAR(Content().SpringTarget().y, 150.0f, 1e-3f);

  Button& outside = root_.Add<Button>("Outside");
  // Far beyond the distance that moved the list above, so staying still can only come from having
  // no list around it.
  outside.SetLocalPosition({0.0f, -300.0f});
  auto& lone = Make<CenterScrollviewOnSelect>("Outside");
  lone.Attach(outside);
  // The spring from the first half must be stopped, or the last check would see it instead of the
  // effect of this hover.
  Content().StopSpring();
  lone.OnHover(true);
  EXPECT_FALSE(Content().Springing());
}

// The first item of a list centres itself when enabled, and again 0.1 s of game time later.
TEST_F(CentringTest, TheFirstSelectedItemCentresAtOnceAndAfterTheListSettles) {
  Button& item = grid_->Add<Button>("First");
  item.SetLocalPosition({0.0f, -200.0f});
  auto& centre = Make<CenterScrollviewOnSelect>("First");
  // Set before Attach, because attaching already does the first centring.
  centre.firstSelected = true;
  centre.Attach(item);
  EXPECT_TRUE(Content().Springing());
  // With the first spring stopped, a spring seen later can only come from the delayed centring.
  // Three steps of 0.02 s reach 0.06 s, short of the 0.1 s delay; three more reach 0.12 s and pass
  // it.
  Content().StopSpring();
  FrameStepper stepper(world_);
  stepper.Step(3, 0.02);
  EXPECT_FALSE(Content().Springing());
  stepper.Step(3, 0.02);
  EXPECT_TRUE(Content().Springing());
  Content().StopSpring();
  // Enabling again centres at once, with no frame in between.
  centre.SetEnabled(false);
  centre.SetEnabled(true);
  EXPECT_TRUE(Content().Springing());
}

// Three buttons whose highlights are their "bg" children, each listing the other two.
class HighlightGroupTest : public MenuNavigationTest {
 protected:
  void SetUp() override {
    MenuNavigationTest::SetUp();
    for (int i = 0; i < 3; ++i) {
      Button& button = root_.Add<Button>("B" + std::to_string(i));
      // Stacked downwards at 0, -150 and -300, so that moving the focus down from one button
      // reaches the next.
      button.SetLocalPosition({0.0f, -150.0f * static_cast<float>(i)});
      button.Add<Widget>("bg").SetActive(false);
      buttons_.push_back(&button);
      members_.push_back(&Make<ButtonSelected>("Member"));
      members_.back()->selectedBackground = "bg";
    }
    // The lists need every member to exist, so they are filled in a second pass, and the members
    // are attached only once their lists are complete.
    for (ButtonSelected* member : members_) {
      for (ButtonSelected* other : members_) {
        if (other != member) {
          member->unselectButtons.emplace_back(other);
        }
      }
    }
    for (int i = 0; i < 3; ++i) {
      members_[i]->Attach(*buttons_[i]);
    }
  }
  // One digit per button in order, 1 for a shown highlight: "010" means only the second shows.
  std::string Shown() const {
    std::string shown;
    for (const ButtonSelected* member : members_) {
      shown += member->HighlightShown() ? '1' : '0';
    }
    return shown;
  }

  std::vector<Button*> buttons_;
  std::vector<ButtonSelected*> members_;
};

TEST_F(HighlightGroupTest, OneHighlightShowsAfterEachHoverOrClick) {
  struct Step {
    const char* label;
    int button;
    enum { kHoverIn, kHoverOut, kClick } what;
    bool click_setting;
    const char* shown;
  };
  // The steps build on each other: each starts from the highlights the one before left. The click
  // without the setting therefore still shows "001" from the hover on the third button, and the
  // last step clears the first button's highlight by hovering out of the second.
  const Step steps[] = {
      {"hover the first", 0, Step::kHoverIn, false, "100"},
      {"hover the second", 1, Step::kHoverIn, false, "010"},
      {"hovering out hides its own", 1, Step::kHoverOut, false, "000"},
      {"hover the third", 2, Step::kHoverIn, false, "001"},
      {"a click without the setting keeps the state", 0, Step::kClick, false, "001"},
      {"a click with it highlights", 0, Step::kClick, true, "100"},
      {"hovering another out hides the group", 1, Step::kHoverOut, false, "000"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.label);
    members_[step.button]->click = step.click_setting;
    Button& button = *buttons_[step.button];
    if (step.what == Step::kClick) {
      button.SendClick();
    } else {
      button.SendHover(step.what == Step::kHoverIn);
    }
    EXPECT_EQ(Shown(), step.shown);
  }
  // Key focus moving down the buttons moves the highlight with it.
  root_.SetFocus(buttons_[0]);
  root_.Navigate(NavigationDirection::kDown);
  EXPECT_EQ(Shown(), "010");
}

// A disabled member ignores a hover in, so the first button keeps its highlight ("100"). Hovering
// out still works while disabled; otherwise a member disabled under the pointer would keep its
// highlight for good.
TEST_F(HighlightGroupTest, ADisabledMemberOnlyLetsGoOnHoverOut) {
  buttons_[0]->SendHover(true);
  members_[1]->SetEnabled(false);
  buttons_[1]->SendHover(true);
  EXPECT_EQ(Shown(), "100");
  members_[1]->SetEnabled(true);
  buttons_[1]->SendHover(true);
  members_[1]->SetEnabled(false);
  buttons_[1]->SendHover(false);
  EXPECT_EQ(Shown(), "000");
}

class LinkButtonTest : public MenuNavigationTest {
 protected:
  void SetUp() override {
    MenuNavigationTest::SetUp();
    Resources::SetRoot(KESTREL_ASSET_DIR);
    ClearOpenedUrls();
    // Records the address instead of opening it, and reports success. The hook holds a pointer to
    // this fixture, so TearDown has to remove it before the fixture is gone.
    SetUrlOpenerHook([this](std::string_view url) {
      opened_.emplace_back(url);
      return true;
    });
    button_ = &root_.Add<Button>("Link");
    social_ = &Make<ButtonSocial>("Link");
    social_->Attach(*button_);
  }
  void TearDown() override {
    SetUrlOpenerHook({});
    ClearOpenedUrls();
  }

  Button* button_ = nullptr;
  ButtonSocial* social_ = nullptr;
  std::vector<std::string> opened_;
};

TEST_F(LinkButtonTest, AClickOpensTheButtonsAddressOrItsLinkFromTheLinksFile) {
  struct Case {
    const char* url;
    const char* link;
    // Null leaves the log unchecked for that case.
    const char* warning;
    bool opens;
  };
  for (const Case& c :
       {Case{"", "", "No URL set on ButtonSocial.", false},
        Case{"https://kestrel.example/x", "", nullptr, true}, Case{"", "store", nullptr, true},
        Case{"", "no_such_link", "links.no_such_link is missing", false},
        Case{"file:///etc/passwd", "", "refused to open", false}}) {
    SCOPED_TRACE(std::string(c.url) + " | " + c.link);
    social_->url = c.url;
    social_->link = c.link;
    opened_.clear();
    LogCapture capture;
    button_->SendClick();
    // The hook hears only addresses that get as far as being opened, so the refused file address
    // leaves the record empty.
    EXPECT_EQ(opened_.size(), c.opens ? 1u : 0u);
    if (c.warning != nullptr) {
      EXPECT_EQ(capture.Count(c.warning, LogLevel::kWarning), 1u);
    }
  }
  // The store's address comes from the links file, which holds web addresses only.
  EXPECT_TRUE(IsWebAddress(ButtonSocial::LinkAddress("store")));
}

// Records the messages a control hears.
struct Heard {
  std::vector<std::string> lines;
  // The name is copied into the handlers, but they also keep a pointer to this Heard, which must
  // stay in place for as long as the widget can send messages.
  void Watch(Widget& widget) {
    const std::string name = widget.Name();
    widget.on_click.Add([this, name] { lines.push_back(name + " click"); });
    widget.on_press.Add(
        [this, name](bool down) { lines.push_back(name + (down ? " press" : " release")); });
  }
};

class FocusedClickTest : public MenuNavigationTest {
 protected:
  void SetUp() override {
    MenuNavigationTest::SetUp();
    hidden_ = &root_.Add<Panel>("Hidden");
    // The button in this disabled panel was added before Play, so a search for the first shown
    // button has to pass over it to find Play.
    hidden_->SetEnabled(false);
    Button& behind = hidden_->Add<Button>("Behind");
    play_ = &root_.Add<Button>("Play");
    heard_.Watch(behind);
    heard_.Watch(*play_);
    controller_ = &world_.CreateObject("Controller");
    navigate_ = &Make<SwitchNavigateUI>("Navigate");
    navigate_->Attach(root_);
  }

  Panel* hidden_ = nullptr;
  Button* play_ = nullptr;
  Object* controller_ = nullptr;
  SwitchNavigateUI* navigate_ = nullptr;
  Heard heard_;
};

TEST_F(FocusedClickTest, TheFocusedControlIsClickedAsItsSceneExpects) {
  struct Case {
    const char* label;
    bool menu;
    bool focused;
    std::vector<std::string> heard;
    const char* line;
  };
  const Case cases[] = {
      {"menu", true, true, {"Play click", "Play release"}, nullptr},
      {"gameplay", false, true, {"Play click", "Play press", "Play release"}, nullptr},
      {"menu, nothing focused", true, false, {}, nullptr},
      {"gameplay, nothing focused: the first shown button",
       false,
       false,
       {"Play click", "Play press", "Play release"},
       "found a new one, click again"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Exactly one of the two handles is set, and that tells the switch which kind of scene it
    // serves. The object itself is the same in both.
    navigate_->mainMenu = c.menu ? Handle<Object>(controller_) : Handle<Object>();
    navigate_->main = c.menu ? Handle<Object>() : Handle<Object>(controller_);
    if (c.focused) {
      root_.SetFocus(play_);
    } else {
      root_.ClearFocus();
    }
    heard_.lines.clear();
    LogCapture capture;
    // True means only that the root has the method: it holds as well for the menu with nothing
    // focused, where no control hears anything.
    EXPECT_TRUE(root_.InvokeMethod(SwitchNavigateUI::kClickMethod));
    EXPECT_EQ(heard_.lines, c.heard);
    if (c.line != nullptr) {
      EXPECT_TRUE(capture.Contains(c.line));
    }
  }
  EXPECT_FALSE(navigate_->isXPressed);
  EXPECT_FALSE(navigate_->isYPressed);
}

TEST_F(FocusedClickTest, NothingToFocusOnlyLogsAndASearchIsNeverRepeated) {
  navigate_->main = Handle<Object>(controller_);
  // Play is now inactive and the other button sits in the disabled panel, so the search has
  // nothing to choose.
  play_->SetActive(false);
  {
    LogCapture capture;
    navigate_->OnClick();
    EXPECT_TRUE(capture.Contains("no button found....!?"));
    EXPECT_TRUE(heard_.lines.empty());
  }
  // Two controls that hand navigation to each other whenever one is focused: a focus that
  // never sticks. The click searches once, then clicks what it has.
  play_->SetActive(true);
  Button& other = root_.Add<Button>("Other");
  heard_.Watch(other);
  play_->on_hover.Add([&](bool over) {
    if (over) {
      play_->SetNavigable(false);
      other.SetNavigable(true);
    }
  });
  other.on_hover.Add([&](bool over) {
    if (over) {
      other.SetNavigable(false);
      play_->SetNavigable(true);
    }
  });
  // Play is the only one of the pair that can be navigated to at first, so the search lands on it.
  // Its hover then passes navigation to Other, and the other way round; a click that searched
  // again after losing the focus could go on without end.
  other.SetNavigable(false);
  root_.ClearFocus();
  LogCapture capture;
  navigate_->OnClick();
  EXPECT_EQ(capture.Count("let's search for one"), 1u);
  EXPECT_EQ(capture.Count("click again"), 1u);
  EXPECT_EQ(heard_.lines.front(), "Play click");
}

// A destroyed switch leaves no method behind that would call it.
TEST_F(FocusedClickTest, ADestroyedSwitchLeavesNoClickMethod) {
  world_.Destroy(&navigate_->GetObject());
  // Runs a frame so that the destruction has taken effect before the method is looked up.
  FrameStepper(world_).Step(1);
  LogCapture capture;
  EXPECT_FALSE(root_.InvokeMethod(SwitchNavigateUI::kClickMethod));
}

}  // namespace
}  // namespace kestrel::game
