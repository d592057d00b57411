#pragma once
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class UISprite;
}

// A sprite that takes its picture from the first of several atlases holding the name asked for.
// Not patchable.
class UIMultiSprite : public engine::Behaviour {
    SK_COMPONENT(UIMultiSprite, engine::Behaviour)
public:
    std::vector<std::string> atlases;

    void SetSprite(const std::string& spriteName);
    void MakePixelPerfect();
    int width() const;
    void width(int w);
    int height() const;
    void height(int h);
    engine::UISprite* sprite() const;
    void Awake() override;

private:
    engine::Ref<engine::Component> sprite_;
};
