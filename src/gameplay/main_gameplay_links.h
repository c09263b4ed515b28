#pragma once
// The behaviours around the gameplay controller that live in libraries built later or beside it:
// the opening cinematic, the cockpit instrument display, the room manager, the achievement
// wrapper, the graphics manager and the mesh deformation. The radio is aircraft/radio_link.h, the
// camera rig's set-up link aircraft/camera_rig_link.h and the in-flight interface's
// ui/flight/gameplay_interface.h, each beside the behaviour it names. Each is a small abstract
// component holding only what the controller asks of it; the real behaviour derives from it. The
// controller holds a Handle to each and makes every call only when the handle is live.

#include <memory>
#include <optional>

#include "aircraft/camera_rig_link.h"
#include "core/map_collection.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"
#include "platform/physics/rigid_body.h"
#include "ui/flight/gameplay_interface.h"

namespace kestrel::game {

class MainGameplay;

class GameplayCinematic : public Component {
 public:
  virtual void Initiate(bool spawn_from_air) = 0;
};

// The cockpit instrument display reads the plane's pose and motion from these.
class GameplayInstrumentDisplay : public Component {
 public:
  virtual void SetAircraft(Object* aircraft, RigidBody* body) = 0;
};

// The persistent room manager, found by its object name "MultiplayerMainMenu".
class GameplayRoomManager : public Component {
 public:
  static constexpr const char* kObjectName = "MultiplayerMainMenu";

  // This client's spawn point id (whatever was received; the caller checks it).
  virtual int MySpawnPointId() const = 0;
  // The property "spawnPointId" of the local player, when the room has published it.
  virtual std::optional<int> LocalSpawnPointProperty() const = 0;
  // The controller the manager calls back into; empty once it is gone.
  virtual void SetGameplay(Handle<MainGameplay> gameplay) = 0;
  // Creates the other players' planes.
  virtual void InitGameplay() = 0;
  virtual void SendReadyMessage() = 0;
  virtual void AddPointsToTeam() = 0;
  // The end of a battle: leave the room, then drop the connection.
  virtual void LeaveRoom() {}
  virtual void Disconnect() {}
};

// The achievement service wrapper, found on the object "AchievementsWrapper".
class GameplayAchievements : public Component {
 public:
  virtual void UnlockAchievement(int id) = 0;
};

// The graphics manager, built later: the controller reads the map collection it holds.
class GameplayGraphics : public Component {
 public:
  // The collection the missions' time of day and rain come from; null when it has none.
  virtual std::shared_ptr<MapCollection> MapCollectionOf() const = 0;
};

// The mesh deformation of crash damage, built later; the controller only keeps the first one found.
class GameplayMeshDeformation : public Component {};

}  // namespace kestrel::game
