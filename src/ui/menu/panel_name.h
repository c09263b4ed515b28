#pragma once
// The identifiers of the menu's panels. The numbers are stored in scene files, so they never
// change; the gaps are numbers no panel uses.

namespace kestrel::game {

enum class PanelName : int {
  Panel_Main = 0,
  Panel_About = 1,
  Panel_Settings = 2,
  Panel_Garage = 3,
  Panel_Map = 4,
  Panel_FreeRide = 5,
  Panel_Rate = 6,
  Panel_Multiplayer = 7,
  Panel_Multiplayer_Map = 8,
  Panel_Stats = 9,
  Panel_Invite_Friend = 11,
  Panel_BeforeQuit = 12,
  Panel_GiftBox = 13,
  Panel_Cloud = 14,
  Panel_Multiplayer_Rooms = 15,
  Panel_FutureAd = 16,
  Panel_Level = 18,
  Panel_Velmora = 20,
  Panel_ControllerMapping = 21,
  Panel_GarageCustomization = 22,
  Panel_Multiplayer_Create = 23,
};

}  // namespace kestrel::game
