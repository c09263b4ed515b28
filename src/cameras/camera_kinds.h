#pragma once
// Registers the in-flight camera rig, its view scripts and the plane model's shaker.

namespace kestrel::game {

void RegisterCameraKinds();

}  // namespace kestrel::game
