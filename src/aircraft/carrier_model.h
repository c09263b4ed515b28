#pragma once
// Builds a carrier's look from a few sizes when the carrier is made: the hull with its flight
// deck and island, or the blast-deflector plate. The mesh goes to the MeshRenderer on the same
// object (added when missing), with a plain lit grey material. Sizes at or below zero are raised
// to one metre with a log line naming the object.

#include "platform/core/component.h"

namespace kestrel::game {

enum class CarrierPart { kHull, kDeflector };

class CarrierModel : public Component {
 public:
  void OnCreate() override;

  CarrierPart part = CarrierPart::kHull;
  // Hull: deck length along z, beam along x, deck height above the waterline, island height.
  // Deflector: plate width along x and height along y (length is its thickness).
  float length = 300.0f;
  float beam = 70.0f;
  float deck_height = 18.0f;
  float draft = 10.0f;
  float island_height = 25.0f;
};

}  // namespace kestrel::game
