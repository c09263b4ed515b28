/*
 * Exercises choosing a map and a mission in the menu by clicking, moving focus and writing
 * progress into the profile, then checks the Settings values, the widgets on screen, the tints and
 * the log. Progress and the current map must both be in place before CheckStatus runs, because a
 * tile looks up its lock and stars under the current map. Clicks then pass through the tile to the
 * menu, which stores the choice and swaps markers and start buttons. Settings is static state
 * shared by the cases of a test, so their order often matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/profile_keys.h"
#include "platform/core/log.h"
#include "ui/menu/button_map.h"
#include "ui/menu/button_mission.h"
#include "ui/menu/map_choice_fixture.h"
#include "ui/menu/map_choice_methods.h"
#include "ui/menu/map_tile_pictures.h"

namespace kestrel::game {
namespace {

using testing::MapChoiceFixture;

// The map comes first and the mission second. Swapped arguments would still give a valid key, but
// for another mission's progress.
std::string Indexed(std::string_view stem, int a, int b) {
  return IndexedKey(stem, a, b);
}
// The form with one index serves values kept per map, such as the unlock flag of map 2.
std::string Indexed(std::string_view stem, int a) {
  return IndexedKey(stem, a);
}

// Builds the widget names of a mission tile: MissionPart(4, "locked") gives "mission4_locked".
std::string MissionPart(int mission, const char* part) {
  return "mission" + std::to_string(mission) + "_" + part;
}

class MapChoiceTest : public MapChoiceFixture {
 protected:
  // Writes the profile and nothing else: a tile shows the change after its next CheckStatus. The
  // star count is stored as given, so a test can put in impossible values such as 7 or -4.
  void Playable(int map, int mission, int stars = 0) {
    SetInt(Indexed(ProfileKeys::kMissionStatus.name, map, mission), 1);
    SetInt(Indexed(ProfileKeys::kMissionStars.name, map, mission), stars);
  }
  // Besides reading status and stars again, this clears the selection marker, so call it before
  // the click whose marker a test wants to see.
  void CheckAllMissions() {
    for (const Handle<ButtonMission>& tile : menu_->buttonMissions) {
      tile.Get()->CheckStatus();
    }
  }
  // Which of the three star displays of a mission tile are shown, as "012" digits.
  std::string Ranks(int mission) {
    // Digits are added for whichever displays are up, so none gives "" and two at once give "02".
    // Comparing with "2" therefore also proves that the other two are hidden.
    std::string shown;
    for (const char* rank : {"rank0", "rank1", "rank2"}) {
      if (Shown(MissionPart(mission, rank))) {
        // Index 4 is the digit after the four letters of "rank".
        shown += rank[4];
      }
    }
    return shown;
  }
  Color Tint(std::string_view path) { return W(path)->GetColor(); }
};

TEST_F(MapChoiceTest, TheSceneBuildsTheTilesAndBindsThemToTheirWidgets) {
  // The sizes are asserted, not just expected, because the code below indexes buttonMaps[3].
  ASSERT_EQ(menu_->buttonMaps.size(), 4u);
  ASSERT_EQ(menu_->buttonMissions.size(), 10u);
  for (size_t i = 0; i < menu_->buttonMaps.size(); ++i) {
    EXPECT_EQ(menu_->buttonMaps[i].Get()->mapId, static_cast<int>(i));
    EXPECT_FALSE(Shown("map" + std::to_string(i) + "_selected")) << i;
  }
  for (size_t i = 0; i < menu_->buttonMissions.size(); ++i) {
    // Position in the list equals the mission id. Later tests depend on this when they index
    // buttonMissions with a mission number.
    EXPECT_EQ(menu_->buttonMissions[i].Get()->missionId, static_cast<int>(i));
  }
  // A list the scene filled already is not collected again.
  menu_->buttonMaps = {menu_->buttonMaps[3]};
  menu_->CollectMapTiles();
  EXPECT_EQ(menu_->buttonMaps.size(), 1u);

  // The menu hides the pickers' parent in the campaign, so one row holds the four pickers, their
  // buttons and their captions, and nothing of them is left on screen.
  const Widget* row = W("map_time_day")->Parent();
  for (const char* part : {"map_time_sunset", "map_time_night", "map_weather_rain",
                           "btn_map_weather_rain", "map_time_caption", "map_weather_caption"}) {
    EXPECT_EQ(W(part)->Parent(), row) << part;
  }

  auto* methods = world_.FindComponent<MapChoiceMethods>();
  ASSERT_NE(methods, nullptr);
  EXPECT_TRUE(methods->Registered());
  auto* pictures = world_.FindComponent<MapTilePictures>();
  ASSERT_NE(pictures, nullptr);
  EXPECT_EQ(pictures->Loaded(), 4);
}

TEST_F(MapChoiceTest, AMissingTilePictureIsLoggedAndTheOthersStillLoad) {
  LogCapture capture;
  auto* pictures = world_.CreateObject("MorePictures").AddComponent<MapTilePictures>();
  // The bad name sits in the middle: a loader that gave up at the first failure would report 1
  // picture, not 2. The list is filled before any frame runs.
  pictures->pictures = {"ui/maps/map1", "ui/maps/no_such_map", "ui/maps/map3"};
  Frames(2);
  EXPECT_EQ(pictures->Loaded(), 2);
  // The tile number in the message counts from zero, so the second entry is tile 1.
  EXPECT_EQ(capture.Count("[MapTilePictures] no picture \"ui/maps/no_such_map\": tile 1"), 1u);
}

TEST_F(MapChoiceTest, AFreshProfileOffersOnlyTheFirstMissionOfTheFirstMapWithNoStars) {
  Playable(0, 0);
  Settings::SetMap(0);
  CheckAllMissions();
  EXPECT_TRUE(Shown(MissionPart(0, "unlocked")));
  EXPECT_FALSE(Shown(MissionPart(0, "locked")));
  // No stars is a display of its own, rank0, and not an empty one.
  EXPECT_EQ(Ranks(0), "0");
  for (int mission = 1; mission < 10; ++mission) {
    EXPECT_FALSE(Shown(MissionPart(mission, "unlocked"))) << mission;
    EXPECT_TRUE(Shown(MissionPart(mission, "locked"))) << mission;
    EXPECT_FALSE(menu_->buttonMissions[static_cast<size_t>(mission)].Get()->IsPlayable());
  }

  // A locked tile ignores its click.
  Click("btn_mission4");
  // The mission was 0 before the click, so a click let through would leave 4 here.
  EXPECT_EQ(Settings::mission, 0);
  EXPECT_FALSE(Shown("btn_start_mission"));
  EXPECT_FALSE(Shown(MissionPart(4, "selected")));

  // The same missions on another map read that map's progress: the first start opened its first
  // mission too, and nothing more.
  Settings::SetMap(1);
  CheckAllMissions();
  // Nothing in this test writes progress for map 1, so its open first mission comes from what ran
  // before the test body.
  EXPECT_TRUE(Shown(MissionPart(0, "unlocked")));
  EXPECT_TRUE(Shown(MissionPart(1, "locked")));
}

TEST_F(MapChoiceTest, StarsShowTheLatestWinAndAnImpossibleCountKeepsTheDisplay) {
  Settings::SetMap(0);
  struct Case {
    int stars;
    const char* shown;
  };
  // In order: each case starts from the display the case before left.
  const Case cases[] = {{2, "2"}, {3, "2"}, {1, "1"}, {7, "1"}, {0, "0"}, {-4, "0"}, {2, "2"}};
  // Counts 0 to 2 pick a display. The step from 2 to 1 shows that the latest count wins over the
  // best one. 3, 7 and -4 match no display, so they leave "2", "1" and "0" standing, and the final
  // 2 shows that a bad count does not block later ones.
  for (const Case& c : cases) {
    Playable(0, 5, c.stars);
    menu_->buttonMissions[5].Get()->CheckStatus();
    EXPECT_EQ(Ranks(5), c.shown) << c.stars;
    // Playability follows the stored status, which stays 1 here, and not the star count.
    EXPECT_TRUE(menu_->buttonMissions[5].Get()->IsPlayable());
  }
}

TEST_F(MapChoiceTest, ATileAskedBeforeItsOwnStartStillFindsTheMenu) {
  auto* tile = world_.CreateObject("LateTile").AddComponent<ButtonMission>();
  tile->missionId = 0;
  // The late tile borrows the widgets of the scene's tile 0. Since no other tile is refreshed in
  // this test, the change seen below is the late tile's work.
  tile->unlocked = MissionPart(0, "unlocked");
  tile->locked = MissionPart(0, "locked");
  Playable(0, 0);
  Settings::SetMap(0);
  // No frame has run since the tile was added. A Frames() call before this line would let its
  // start run first, and the early lookup would go untested.
  tile->CheckStatus();
  EXPECT_TRUE(Shown(MissionPart(0, "unlocked")));
  EXPECT_FALSE(Shown(MissionPart(0, "locked")));
}

TEST_F(MapChoiceTest, ReopeningTheLevelPanelClearsTheMissionMarker) {
  Playable(0, 0);
  Settings::SetMap(0);
  CheckAllMissions();
  Click("btn_mission0");
  EXPECT_TRUE(Shown(MissionPart(0, "selected")));
  // Neither status nor map has changed since the click, so the refresh itself is what removes the
  // marker.
  CheckAllMissions();
  EXPECT_FALSE(Shown(MissionPart(0, "selected")));
}

TEST_F(MapChoiceTest, AnAdvertLockedMapAsksForTheAdvertUntilItsUnlockIsStored) {
  // The current map differs from the one clicked below, so a refused click can be told from an
  // accepted one.
  Settings::SetMap(1);
  for (const char* overlay : {"unlock_reward_map2", "unlock_reward_map3"}) {
    EXPECT_TRUE(Shown(overlay)) << overlay;
  }
  LogCapture capture;
  Click("btn_map2");
  EXPECT_EQ(capture.Count("[ButtonMap] map 2 opens after a rewarded advert"), 1u);
  EXPECT_EQ(Settings::GetMap(), 1);
  EXPECT_FALSE(Shown("map2_selected"));
  EXPECT_FALSE(Shown("btn_select_map"));

  // The refresh alone never locks: with nothing stored, an overlay already hidden stays hidden.
  W("unlock_reward_map3")->SetActive(false);
  menu_->RefreshMaps();
  EXPECT_FALSE(Shown("unlock_reward_map3"));
  EXPECT_TRUE(Shown("unlock_reward_map2"));

  // The stored flag alone stands for the watched advert. After it the same click on map 2 goes
  // through and moves focus to the next button.
  SetInt(Indexed(ProfileKeys::kMapUnlocked.name, 2), 1);
  menu_->RefreshMaps();
  EXPECT_FALSE(Shown("unlock_reward_map2"));
  Click("btn_map2");
  EXPECT_EQ(Settings::GetMap(), 2);
  EXPECT_TRUE(Shown("map2_selected"));
  EXPECT_TRUE(Shown("btn_select_map"));
  EXPECT_TRUE(Focused("btn_select_map"));
}

TEST_F(MapChoiceTest, MapsOutsideTheAdvertLockSelectAtOnceAndLeadToTheModesButton) {
  struct Case {
    Settings::GameModes mode;
    int map;
    const char* shown;
    const char* hidden;
  };
  const Case cases[] = {
      {Settings::GameModes::Campaign, 0, "btn_select_map", "btn_start_map"},
      {Settings::GameModes::FreeRide, 1, "btn_start_map", "btn_select_map"},
      {Settings::GameModes::Survival, 0, "btn_start_map", "btn_select_map"},
      {Settings::GameModes::Campaign, 1, "btn_select_map", "btn_start_map"},
  };
  // The maps alternate 0, 1, 0, 1, so from the second case on 1 - c.map is the tile marked by the
  // click before, and its marker must be gone. The mode is set before the click because it decides
  // which button follows: btn_select_map in the campaign, btn_start_map elsewhere.
  for (const Case& c : cases) {
    Settings::gameMode = c.mode;
    Click("btn_map" + std::to_string(c.map));
    EXPECT_EQ(Settings::GetMap(), c.map);
    EXPECT_TRUE(Shown("map" + std::to_string(c.map) + "_selected"));
    // Only the chosen tile is marked.
    EXPECT_FALSE(Shown("map" + std::to_string(1 - c.map) + "_selected"));
    EXPECT_TRUE(Shown(c.shown)) << c.shown;
    EXPECT_FALSE(Shown(c.hidden)) << c.hidden;
    EXPECT_TRUE(Focused(c.shown)) << c.shown;
  }
  // Map 5 has no tile but is outside the lock as well.
  menu_->SelectMap(5);
  EXPECT_EQ(Settings::GetMap(), 5);
  // A lock written as "map 2 and above" would satisfy the clicks above but fail here.
  EXPECT_TRUE(ButtonMap::IsUnlocked(5));

  // One call takes down the markers and both follow-on buttons, whatever the mode.
  menu_->DeselectMaps();
  for (const char* hidden : {"map0_selected", "map1_selected", "btn_select_map", "btn_start_map"}) {
    EXPECT_FALSE(Shown(hidden)) << hidden;
  }
}

TEST_F(MapChoiceTest, ACampaignMissionBringsItsTimeAndWeatherAndShowsOnlyTheirIcons) {
  struct Case {
    int mission;
    Settings::TimeOfDay time;
    bool rain;
    // Together, shown and hidden name all five icons in each case, so an icon left over from the
    // case before is caught.
    std::vector<const char*> shown;
    std::vector<const char*> hidden;
  };
  // Map 0's records: mission 8 is a rainy night, 2 a clear sunset, 3 a rainy day, 0 a clear day.
  const Case cases[] = {
      {8,
       Settings::TimeOfDay::Night,
       true,
       {"mission_time_night", "mission_weather_rain"},
       {"mission_time_day", "mission_time_sunset", "mission_weather_clear"}},
      {2,
       Settings::TimeOfDay::Sunset,
       false,
       {"mission_time_sunset", "mission_weather_clear"},
       {"mission_time_day", "mission_time_night", "mission_weather_rain"}},
      {3,
       Settings::TimeOfDay::Day,
       true,
       {"mission_time_day", "mission_weather_rain"},
       {"mission_time_sunset", "mission_time_night", "mission_weather_clear"}},
      {0,
       Settings::TimeOfDay::Day,
       false,
       {"mission_time_day", "mission_weather_clear"},
       {"mission_time_sunset", "mission_time_night", "mission_weather_rain"}},
  };
  Settings::SetMap(0);
  // The missions are opened before any click, since a locked tile would ignore it. The refresh
  // runs once, ahead of the loop, because it would wipe the markers.
  for (const Case& c : cases) {
    Playable(0, c.mission);
  }
  CheckAllMissions();
  for (const Case& c : cases) {
    Click("btn_mission" + std::to_string(c.mission));
    EXPECT_EQ(Settings::mission, c.mission);
    EXPECT_EQ(Settings::timeOfDay, c.time) << c.mission;
    EXPECT_EQ(Settings::isRaining, c.rain) << c.mission;
    for (const char* icon : c.shown) {
      EXPECT_TRUE(Shown(icon)) << c.mission << " " << icon;
    }
    for (const char* icon : c.hidden) {
      EXPECT_FALSE(Shown(icon)) << c.mission << " " << icon;
    }
    EXPECT_TRUE(Shown("btn_mission_start"));
    EXPECT_TRUE(Shown("btn_start_mission"));
    EXPECT_TRUE(Focused("btn_start_mission"));
    EXPECT_TRUE(Shown(MissionPart(c.mission, "selected")));
  }
  // Only the last chosen tile stays marked.
  EXPECT_FALSE(Shown(MissionPart(8, "selected")));

  menu_->DeselectMissions();
  EXPECT_FALSE(Shown(MissionPart(0, "selected")));
  EXPECT_FALSE(Shown("btn_start_mission"));
}

TEST_F(MapChoiceTest, AMissionOutsideTheMapCollectionIsRefusedWithOneLogLine) {
  // Map 9 gets progress but has no record in the collection. The tile is thus playable, and the
  // refusal has to come from the menu's lookup and not from the lock.
  Playable(9, 0);
  Settings::SetMap(9);
  // A value other than the clicked 0, so a menu that stored the mission before looking it up would
  // be noticed.
  Settings::mission = 4;
  CheckAllMissions();
  ASSERT_TRUE(menu_->buttonMissions[0].Get()->IsPlayable());
  LogCapture capture;
  Click("btn_mission0");
  EXPECT_EQ(capture.Count("[MainMenu] mission 0 of map 9 is not in the map collection"), 1u);
  EXPECT_EQ(Settings::mission, 4);
  EXPECT_FALSE(Shown(MissionPart(0, "selected")));
  EXPECT_FALSE(Shown("btn_start_mission"));

  // Without a collection at all, the same.
  Settings::SetMap(0);
  menu_->mapCollection.reset();
  // Calling the menu directly leaves the tile's own lock check out of the way.
  menu_->SelectMission(0);
  // The capture has been running since before the first refusal, so a count of 1 also shows that
  // the earlier line did not carry this suffix.
  EXPECT_EQ(capture.Count("(no collection)"), 1u);
  EXPECT_EQ(Settings::mission, 4);
}

TEST_F(MapChoiceTest, TheTimePickersTintTheChosenTimeAndTheRainSwitchToggles) {
  const Color on = menu_->color_selected_btn;
  const Color off = menu_->color_unselected_btn;
  struct Case {
    const char* button;
    Settings::TimeOfDay time;
    const char* tinted;
  };
  const Case cases[] = {
      {"btn_map_time_night", Settings::TimeOfDay::Night, "map_time_night"},
      {"btn_map_time_sunset", Settings::TimeOfDay::Sunset, "map_time_sunset"},
      {"btn_map_time_day", Settings::TimeOfDay::Day, "map_time_day"},
  };
  // All three sprites are checked after each click, so the time tinted before must have gone back
  // to the off colour. The order ends on Day, which the last check of this test relies on.
  for (const Case& c : cases) {
    Click(c.button);
    EXPECT_EQ(Settings::timeOfDay, c.time) << c.button;
    for (const char* sprite : {"map_time_day", "map_time_sunset", "map_time_night"}) {
      // The string_view makes this a comparison of text. Two plain char pointers would be compared
      // by address.
      EXPECT_EQ(Tint(sprite), std::string_view(sprite) == c.tinted ? on : off) << c.button;
    }
  }

  // The switch flips the stored value, so this pair of clicks needs isRaining to be false at the
  // start.
  Click("btn_map_weather_rain");
  EXPECT_TRUE(Settings::isRaining);
  EXPECT_EQ(Tint("map_weather_rain"), on);
  Click("btn_map_weather_rain");
  EXPECT_FALSE(Settings::isRaining);
  EXPECT_EQ(Tint("map_weather_rain"), off);
  // The time stays as chosen.
  EXPECT_EQ(Settings::timeOfDay, Settings::TimeOfDay::Day);
}

TEST_F(MapChoiceTest, OpeningTheMapPanelOutsideTheCampaignTintsThePickersFromTheNextGame) {
  const Color on = menu_->color_selected_btn;
  const Color off = menu_->color_unselected_btn;
  struct Case {
    Settings::GameModes mode;
    Settings::TimeOfDay time;
    bool rain;
    bool tinted;
  };
  const Case cases[] = {
      {Settings::GameModes::FreeRide, Settings::TimeOfDay::Night, true, true},
      {Settings::GameModes::Survival, Settings::TimeOfDay::Sunset, false, true},
      // The campaign's missions bring their own time: its pickers are hidden and left alone.
      {Settings::GameModes::Campaign, Settings::TimeOfDay::Night, true, false},
  };
  for (const Case& c : cases) {
    for (const char* sprite :
         {"map_time_day", "map_time_sunset", "map_time_night", "map_weather_rain"}) {
      // White marks a sprite as untouched, so a case that should leave the pickers alone can be
      // told from one that tints them off.
      W(sprite)->SetColor(Color::White());
    }
    W("Panel_Map")->SetActive(false);
    // This frame lets the panel be seen closed. The next game's values are then set before it
    // opens, since the tints are taken on opening.
    Frames();
    Settings::gameMode = c.mode;
    Settings::timeOfDay = c.time;
    Settings::isRaining = c.rain;
    W("Panel_Map")->SetActive(true);
    Frames();
    if (!c.tinted) {
      // The case asks for Night, so any tinting would have put the on colour on this very sprite.
      EXPECT_EQ(Tint("map_time_night"), Color::White());
      continue;
    }
    // Neither tinted case uses Day, so the click on it further down is a real change and not a
    // repeat.
    EXPECT_EQ(Tint("map_time_day"), off);
    EXPECT_EQ(Tint("map_time_sunset"), c.time == Settings::TimeOfDay::Sunset ? on : off);
    EXPECT_EQ(Tint("map_time_night"), c.time == Settings::TimeOfDay::Night ? on : off);
    EXPECT_EQ(Tint("map_weather_rain"), c.rain ? on : off);
    // Staying open does not undo a pick made meanwhile.
    Click("btn_map_time_day");
    Frames();
    EXPECT_EQ(Tint("map_time_day"), on);
  }
}

TEST_F(MapChoiceTest, ArrowsMoveAcrossTheTilesAndBack) {
  struct Case {
    const char* from;
    NavigationDirection direction;
    const char* to;
  };
  const Case cases[] = {
      {"btn_map0", NavigationDirection::kRight, "btn_map1"},
      {"btn_map1", NavigationDirection::kRight, "btn_map2"},
      {"btn_map2", NavigationDirection::kRight, "btn_map3"},
      {"btn_map3", NavigationDirection::kLeft, "btn_map2"},
      {"btn_map0", NavigationDirection::kDown, "btn_map_time_day"},
      {"btn_map3", NavigationDirection::kDown, "btn_map_weather_rain"},
      {"btn_map_time_day", NavigationDirection::kRight, "btn_map_time_sunset"},
      {"btn_map_time_night", NavigationDirection::kRight, "btn_map_weather_rain"},
      {"btn_map_weather_rain", NavigationDirection::kUp, "btn_map3"},
      {"btn_mission0", NavigationDirection::kRight, "btn_mission1"},
      {"btn_mission4", NavigationDirection::kDown, "btn_mission9"},
      {"btn_mission9", NavigationDirection::kUp, "btn_mission4"},
      {"btn_mission6", NavigationDirection::kLeft, "btn_mission5"},
  };
  // Outside the campaign, where the pickers are in view.
  W("Panel_Map")->SetActive(false);
  Frames();
  // The mode changes while the panel is closed, so the panel opens under Survival.
  Settings::gameMode = Settings::GameModes::Survival;
  ShowPanels();
  Frames();
  // The missions lie in two rows of five: down from 4 lands on 4 + 5 = 9, and left from 6 lands on
  // 5. Focus is set anew for each case, so one failed move does not upset the next.
  for (const Case& c : cases) {
    Root()->SetFocus(W(c.from));
    Root()->Navigate(c.direction);
    EXPECT_TRUE(Focused(c.to)) << c.from << " -> " << c.to;
  }
  // Every mission tile's sideways links come back where they left.
  for (int i = 0; i < 10; ++i) {
    Widget* tile = W("btn_mission" + std::to_string(i));
    // A tile without a right link is skipped. Otherwise the link must be mutual: mission 0 leads
    // right to mission 1, whose left link must be mission 0 again.
    if (Widget* right = tile->Navigation().right.Get()) {
      EXPECT_EQ(right->Navigation().left.Get(), tile) << i;
    }
  }
}

TEST_F(MapChoiceTest, InTheCampaignTheMapTilesLeadDownToTheMissionListNotTheHiddenPickers) {
  struct Case {
    Settings::GameModes mode;
    const char* below_tile1;
  };
  const Case cases[] = {
      {Settings::GameModes::Campaign, "btn_select_map"},
      {Settings::GameModes::FreeRide, "btn_map_time_sunset"},
      {Settings::GameModes::Campaign, "btn_select_map"},
  };
  // The campaign comes twice, around a free ride, to show that the downward link is set again on
  // each opening and does not stick after the first switch.
  for (const Case& c : cases) {
    W("Panel_Map")->SetActive(false);
    Frames();
    Settings::gameMode = c.mode;
    W("Panel_Map")->SetActive(true);
    Frames();
    // The map has to be chosen first, because btn_select_map is put on screen by the selection and
    // could not take focus before it.
    Click("btn_map1");
    // Selecting a map moves focus to the button that follows, so it is brought back to the tile
    // before the arrow is pressed.
    Root()->SetFocus(W("btn_map1"));
    Root()->Navigate(NavigationDirection::kDown);
    EXPECT_TRUE(Focused(c.below_tile1)) << c.below_tile1;
  }
}

}  // namespace
}  // namespace kestrel::game
