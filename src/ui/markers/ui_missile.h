#pragma once
// UIMissile: the arrow of one enemy missile flying at the player, on an object of its own made by
// FlightMarkers under the flight screen's missile container. Each frame while both the plane and
// the missile exist it turns to where the missile is in the plane's own axes (ahead is up, right
// is right) and fades with distance, fully transparent from 1000 units. The missile destroys the
// arrow's object when it ends, which takes the arrow (and its minimap icon) off the screen.

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"
#include "platform/ui/widget.h"

namespace kestrel::game {

class UIMissile : public Component {
 public:
  ObjectHandle player;
  ObjectHandle missile;

  // The arrow's widget and icon, made for it; an icon may be null.
  void Attach(Widget& arrow, Widget* icon);
  void Init(Object& mPlayer, Object& mMissile);
  void OnFrame() override;
  void OnDestroy() override;

  Widget* Arrow() const { return arrow_.Get(); }
  Widget* Icon() const { return icon_.Get(); }

 private:
  void Point();

  WidgetRef arrow_;
  WidgetRef icon_;
};

}  // namespace kestrel::game
