/*
 * Ties content names to AudioSource's members and gives the resource cache one decoding function
 * for both sound extensions. AudioListener is registered by name alone, as its settings are static
 * and live in the audio device.
 */
#include "platform/audio/audio_module.h"

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/core/component_kind.h"
#include "platform/scene/resources.h"

namespace kestrel {

void RegisterAudio() {
  // Content refers to these strings, so changing one breaks the data that uses it, while a C++
  // member can be renamed freely as long as its string stays.
  ComponentKinds::Register<AudioSource>("AudioSource")
      .Field("clip", &AudioSource::clip)
      .Field("volume", &AudioSource::volume)
      .Field("pitch", &AudioSource::pitch)
      .Field("loop", &AudioSource::loop)
      .Field("play_on_enable", &AudioSource::play_on_enable)
      .Field("spatial_blend", &AudioSource::spatial_blend)
      .Field("min_distance", &AudioSource::min_distance)
      .Field("max_distance", &AudioSource::max_distance)
      .Method("Play", &AudioSource::Play)
      .Method("Stop", &AudioSource::Stop);
  ComponentKinds::Register<AudioListener>("AudioListener");
  // Registered under DataAsset so that clip fields ({"asset": ...}) find sound files too.
  for (const char* extension : {".ogg", ".wav"}) {
    Resources::RegisterLoader<DataAsset>(
        extension, [](const ResourceRequest& request) -> std::shared_ptr<DataAsset> {
          return AudioClip::Decode(request.file, request.file_name);
        });
  }
}

}  // namespace kestrel
