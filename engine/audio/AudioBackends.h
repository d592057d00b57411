#pragma once
#include <memory>
#include <string>

#include "engine/audio/AudioDevice.h"

namespace engine::audio_detail {

std::unique_ptr<AudioDevice> MakeNullDevice(int initialChannels);
// Null with `error` set when SDL or the mixer cannot open an output.
std::unique_ptr<AudioDevice> OpenMixerDevice(const AudioSettings& settings, std::string& error);

}  // namespace engine::audio_detail
