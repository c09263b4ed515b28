/*
 * Ties each asset kind's name to a factory that makes a new, default-constructed asset object.
 */
#include "core/core_data_assets.h"

#include <memory>

#include "core/map_collection.h"
#include "core/vehicle_tuning_parts.h"
#include "platform/core/data_asset.h"

namespace kestrel::game {

void RegisterCoreDataAssets() {
  // Each kind is checked by itself, so one that is already registered does not stop the other from
  // being added.
  if (!DataAssetKinds::Has(MapCollection::kKind)) {
    DataAssetKinds::Register(MapCollection::kKind,
                             [] { return std::make_unique<MapCollection>(); });
  }
  if (!DataAssetKinds::Has(VehicleTuningParts::kKind)) {
    DataAssetKinds::Register(VehicleTuningParts::kKind,
                             [] { return std::make_unique<VehicleTuningParts>(); });
  }
}

}  // namespace kestrel::game
