#pragma once
// Registers the audio component kinds ("AudioSource", "AudioListener") and the loaders that let
// the resource cache read .ogg and .wav files as audio clips. Calling it again is harmless.
namespace kestrel {

void RegisterAudio();

}  // namespace kestrel
