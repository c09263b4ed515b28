#include "gameplay/gameplay_kinds.h"

#include "gameplay/level_record.h"
#include "gameplay/map_record.h"
#include "gameplay/mission_record.h"
#include "platform/core/component_kind.h"

namespace kestrel::game {

void RegisterGameplayKinds() {
  ComponentKinds::Register<Map>("Map")
      .Field("id", &Map::id)
      .Field("init_spawn", &Map::init_spawn)
      .Field("falldown_limit", &Map::falldown_limit)
      .Field("water", &Map::water)
      .Field("minimap_pause", &Map::minimap_pause)
      .Field("multiplayer_spawn_points", &Map::multiplayer_spawn_points);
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
  ComponentKinds::Register<Level>("Level")
      .Field("enemies", &Level::enemies)
      .Field("radioText", &Level::radioText);
}

}  // namespace kestrel::game
