// The flight screen as the missiles see it: an incoming missile gets an arrow and a minimap icon,
// one of the player's own missiles an icon only, and destroying the object handed back takes
// them off the screen.

#include "ui/markers/missile_display.h"

#include <gtest/gtest.h>

#include "markers_fixture.h"

namespace kestrel::game::testing {
namespace {

TEST_F(MarkersTest, MissilesGetTheirArrowsAndIconsAndTakeThemAwayWhenTheyEnd) {
  auto* display = markers_->GetObject().AddComponent<MissileDisplay>();
  Widget* arrows = root_->FindChild(markers_->container_missiles);
  Widget* icons = root_->FindChild("Panel_Main/minimap/minimap_rotor/minimap_icons");
  ASSERT_NE(arrows, nullptr);
  ASSERT_NE(icons, nullptr);
  Object& incoming = world_.CreateObject("incoming");
  incoming.GetTransform().SetPosition({300.0f, 0.0f, 300.0f});
  Object& own = world_.CreateObject("own");
  own.GetTransform().SetPosition({0.0f, 0.0f, 600.0f});

  const ObjectHandle arrow = display->AddIncomingMissile(*player_, incoming);
  const ObjectHandle icon = display->AddMissileIcon(own);
  Frames();
  ASSERT_TRUE(arrow);
  ASSERT_TRUE(icon);
  EXPECT_EQ(arrows->Children().size(), 1u);
  EXPECT_EQ(icons->Children().size(), 2u);

  world_.Destroy(icon.Get());
  Frames();
  EXPECT_EQ(arrows->Children().size(), 1u);
  EXPECT_EQ(icons->Children().size(), 1u);
  world_.Destroy(arrow.Get());
  Frames();
  EXPECT_TRUE(arrows->Children().empty());
  EXPECT_TRUE(icons->Children().empty());
}

TEST_F(MarkersTest, WithoutTheMarkersOnItsObjectTheDisplayHandsBackNothing) {
  auto* display = world_.CreateObject("elsewhere").AddComponent<MissileDisplay>();
  Object& missile = world_.CreateObject("missile");
  EXPECT_FALSE(display->AddIncomingMissile(*player_, missile));
  EXPECT_FALSE(display->AddMissileIcon(missile));
}

}  // namespace
}  // namespace kestrel::game::testing
