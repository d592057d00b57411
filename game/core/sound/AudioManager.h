#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

// An audio component that only registers itself; a second one removes its object.
class AudioManager : public engine::Behaviour {
    SK_COMPONENT(AudioManager, engine::Behaviour)
public:
    static AudioManager* Instance() { return _instance.get(); }
    float Volume = 1;
    float Pitch = 1;
    void PlayBgmusic() {}
    void Awake() override;

private:
    static inline engine::Ref<AudioManager> _instance;
};
