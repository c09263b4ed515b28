/*
 * Ties the names used in scene files to the gameplay classes and their members. One function does
 * it all: terrain kinds first, then the map, mission and wave records, then the controller and the
 * behaviours around it. A member without a Field entry is not offered to content, so a new setting
 * needs a line here as well as in its class.
 */
#include "gameplay/gameplay_kinds.h"

#include "gameplay/gameplay_missiles.h"
#include "gameplay/gameplay_targets.h"
#include "gameplay/input_controller.h"
#include "gameplay/level_record.h"
#include "gameplay/main_gameplay.h"
#include "gameplay/main_gameplay_links.h"
#include "gameplay/map_record.h"
#include "gameplay/mission_figures.h"
#include "gameplay/mission_record.h"
#include "gameplay/terrain_kinds.h"
#include "platform/core/component_kind.h"

namespace kestrel::game {

void RegisterGameplayKinds() {
  RegisterTerrainKinds();
  // The quoted keys are the content's side of the binding. Renaming a member needs just the
  // pointer changed; changing a key also means changing the scenes that use it.
  ComponentKinds::Register<Map>("Map")
      .Field("id", &Map::id)
      .Field("init_spawn", &Map::init_spawn)
      .Field("falldown_limit", &Map::falldown_limit)
      .Field("water", &Map::water)
      .Field("minimap_pause", &Map::minimap_pause)
      .Field("multiplayer_spawn_points", &Map::multiplayer_spawn_points);
  // Keys repeat the members' spelling, including the mix of styles in mission_id and lastLevel_id.
  ComponentKinds::Register<Mission>("Mission")
      .Field("mission_id", &Mission::mission_id)
      .Field("lastLevel_id", &Mission::lastLevel_id)
      .Field("spawn_point", &Mission::spawn_point)
      .Field("spawn_from_air", &Mission::spawn_from_air)
      .Field("aircraftCarrier", &Mission::aircraftCarrier)
      .Field("rank_0_credits", &Mission::rank_0_credits)
      .Field("rank_1_credits", &Mission::rank_1_credits)
      .Field("rank_2_credits", &Mission::rank_2_credits)
      .Field("secondsleft_rank2", &Mission::secondsleft_rank2)
      .Field("secondsleft_rank1", &Mission::secondsleft_rank1);
  // The enemies list is what GameplayMissiles hands to the player's lock-on as the running wave.
  ComponentKinds::Register<Level>("Level")
      .Field("enemies", &Level::enemies)
      .Field("radioText", &Level::radioText);

  // Has no fields to set: it finds its controller on its own object at each call.
  ComponentKinds::Register<GameplayMissiles>("GameplayMissiles");
  // This handle is what GameplayTargets::Markers returns, so without it that call answers null.
  ComponentKinds::Register<GameplayTargets>("GameplayTargets")
      .Field("markers", &GameplayTargets::markers);

  // Behaviours the controller calls into, named for content errors.
  ComponentKinds::Register<GameplayInterface>("GameplayInterface");
  ComponentKinds::Register<GameplayCinematic>("GameplayCinematic");
  ComponentKinds::Register<GameplayInstrumentDisplay>("GameplayInstrumentDisplay");
  ComponentKinds::Register<GameplayRoomManager>("GameplayRoomManager");
  // Unlike the four kinds before it, this one takes a value from content.
  ComponentKinds::Register<MissionFigures>("MissionFigures").Field("main", &MissionFigures::main);

  // The run-time state (records found, the plane, counters) is set by code, so it is not listed.
  ComponentKinds::Register<MainGameplay>("MainGameplay")
      .Field("test_mode", &MainGameplay::test_mode)
      .Field("test_vehicle", &MainGameplay::test_vehicle)
      .Field("test_map", &MainGameplay::test_map)
      .Field("test_mission", &MainGameplay::test_mission)
      .Field("test_level", &MainGameplay::test_level)
      .Field("skip_tut", &MainGameplay::skip_tut)
      .Field("test_gameMode", &MainGameplay::test_gameMode)
      .Field("test_timeOfDay", &MainGameplay::test_timeOfDay)
      .Field("test_raining", &MainGameplay::test_raining)
      .Field("test_controls", &MainGameplay::test_controls)
      .Field("test_controls_mobile", &MainGameplay::test_controls_mobile)
      .Field("cinematicIntro", &MainGameplay::cinematicIntro)
      .Field("mainCamera", &MainGameplay::mainCamera)
      .Field("cameraController", &MainGameplay::cameraController)
      .Field("uIManager", &MainGameplay::uIManager)
      .Field("graphicsManager", &MainGameplay::graphicsManager)
      .Field("mapCollection", &MainGameplay::mapCollection)
      .Field("minimap", &MainGameplay::minimap)
      .Field("nintendoController", &MainGameplay::nintendoController)
      .Field("victorySong", &MainGameplay::victorySong)
      .Field("radioVoice", &MainGameplay::radioVoice)
      .Field("widgetJoystick", &MainGameplay::widgetJoystick)
      .Field("secondsLeft", &MainGameplay::secondsLeft)
      .Field("audio_target_locked", &MainGameplay::audio_target_locked)
      .Field("explosiondecal0", &MainGameplay::explosiondecal0);
  // The screen may be left unset: InputController then looks for one beside the flight screen that
  // its main controller names. Main has no such fallback, and commands that need it are ignored.
  ComponentKinds::Register<InputController>("InputController")
      .Field("main", &InputController::main)
      .Field("screen", &InputController::screen);
}

}  // namespace kestrel::game
