#pragma once
// MissileDisplay: the flight screen as the missiles see it, beside FlightMarkers on the screen's
// object. An enemy missile flying at the player gets an arrow with its minimap icon; one of the
// player's own missiles gets a minimap icon only. Each lives on an object of its own, which the
// missile destroys when it ends, taking its widgets off the screen.

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"
#include "platform/ui/widget.h"
#include "weapons/weapons_links.h"

namespace kestrel::game {

class FlightMarkers;

class MissileDisplay : public MissileDisplayLink {
 public:
  ObjectHandle AddIncomingMissile(Object& player, Object& missile) override;
  ObjectHandle AddMissileIcon(Object& missile) override;

 private:
  FlightMarkers* Markers();
};

// The minimap icon of one of the player's own missiles, removed with its object.
class MissileIcon : public Component {
 public:
  void Attach(Widget& icon) { icon_ = icon.Ref(); }
  void OnDestroy() override;
  Widget* Icon() const { return icon_.Get(); }

 private:
  WidgetRef icon_;
};

}  // namespace kestrel::game
