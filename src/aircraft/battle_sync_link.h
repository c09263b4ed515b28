#pragma once
// VehicleNetworkSync: the battle synchronisation component on a plane's object, as the plane's
// record uses it for its respawn point. The record finds it on its own object at creation.

#include "platform/core/component.h"

namespace kestrel::game {

class VehicleNetworkSync : public Component {
 public:
  // This client's spawn point id 0-7 (or whatever was received; the caller checks it).
  virtual int MySpawnPointIndex() const = 0;
};

}  // namespace kestrel::game
