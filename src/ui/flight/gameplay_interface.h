#pragma once
// GameplayInterface: the in-flight interface as the gameplay controller uses it, on top of what
// the plane asks of it (FlightDisplayLink). It lives with the interface so that the interface can
// implement it without linking the gameplay library; the controller holds a Handle to it and
// calls only while it is live.
//
// The tutorial, result and message entries have empty bodies here, so that a stand-in for the
// controller's own tests need only the set-up entries it checks.

#include <functional>
#include <string>
#include <string_view>

#include "aircraft/flight_controller.h"
#include "aircraft/flight_display_link.h"
#include "aircraft/weapons_link.h"
#include "platform/core/handle.h"
#include "ui/widgets/thumb_stick.h"

namespace kestrel::game {

class GameplayInterface : public FlightDisplayLink {
 public:
  virtual void Init() = 0;
  virtual void MainPanelsVisibility(bool shown) = 0;
  // The "waiting for players" line of a battle.
  virtual void ShowWaitingForPlayers(bool shown) = 0;
  virtual void CinematicBars(bool shown) = 0;
  virtual void ShowCalibratingCountdown() = 0;

  // The flown plane the read-outs follow and the thumb stick the tutorial recentres.
  virtual void FollowPlane(Handle<FlightController> /*flight*/, Handle<VehicleWeapons> /*weapons*/,
                           Handle<ThumbStick> /*stick*/) {}
  // The camera view shows (cockpit, fixed front) or hides (exterior) the instrument display.
  virtual void HUDVisibility(bool /*on*/) {}
  // Tutorial pop-up `tut`; `stop_time` slows play to a tenth. A step with no pop-up is logged
  // and ignored.
  virtual void ShowTutorial(int /*tut*/, bool /*stop_time*/) {}
  // The close button: hides the pop-up and moves the tutorial on.
  virtual void CloseTutorial() {}
  // The mission-complete panel, faded in with its stars last.
  virtual void ShowJobCompletePanel() {}
  // The fade to black and back around the failure panel and the battle result panel; the
  // controller's own work behind the black cover (the result camera, the plane) runs first, then
  // the interface shows the panel.
  virtual void FadeInAndOutFail(float /*duration*/, std::function<void()> /*behind_cover*/) {}
  virtual void FadeInAndOutMultiplayer(float /*duration*/, std::function<void()> /*behind_cover*/) {
  }
  // The black cover fades out over 3 s of game time.
  virtual void BlackToTransparent() {}
  // The result panel's experience bar runs up by `xp` and stores it with the profile's total.
  virtual void AwardExperience(int /*xp*/) {}
  // Moves the selection and hover to the named widget; an empty name clears them and the touch.
  virtual void FocusWidget(std::string_view /*widget*/) {}
  // The kill-reward pop-up of survival.
  virtual void Show250Container() {}
  // The texts and switches the controller writes on the result panels and the battle bar (the
  // figures, the star group, the battle clock, the failure panel's two states). Unknown names
  // are ignored.
  virtual void SetText(std::string_view /*widget*/, const std::string& /*text*/) {}
  virtual void SetShown(std::string_view /*widget*/, bool /*shown*/) {}
  // The message that the internet cannot be reached.
  virtual void ShowNetworkMessage(bool /*shown*/) {}
};

}  // namespace kestrel::game
