#pragma once
#include <memory>
#include <string>

#include "engine/gui/UIWidget.h"

namespace engine {

class Sprite;

enum class UISpriteType { Simple, Sliced, Tiled, Filled };
enum class UIFillDirection { Horizontal, Vertical };

// What draws one sprite: its texture, and pixel-perfect sizing to the sprite's own pixels.
class UIBasicSprite : public UIWidget {
    SK_COMPONENT(UIBasicSprite, UIWidget)
public:
    // Null when there is none or it cannot be found (logged once per World).
    virtual std::shared_ptr<const Sprite> sprite() const = 0;
    const Texture* mainTexture() const override;
    void MakePixelPerfect() override;
};

// A sprite of an atlas sheet drawn over the widget's rectangle: stretched (Simple), nine-sliced by
// `border` pixels (Sliced: corners kept, edges and middle stretched), repeated at its pixel size
// (Tiled), or cut to `fillAmount` of its width or height (Filled; `invert` fills from the other end).
class UISprite : public UIBasicSprite {
    SK_COMPONENT(UISprite, UIBasicSprite)
public:
    const std::string& atlas() const { return atlas_; }
    void atlas(std::string path);
    const std::string& spriteName() const { return spriteName_; }
    void spriteName(std::string name);
    UISpriteType type() const { return type_; }
    void type(UISpriteType t);
    float fillAmount() const { return fillAmount_; }
    void fillAmount(float f);
    UIFillDirection fillDirection() const { return fillDirection_; }
    void fillDirection(UIFillDirection d);
    bool invert() const { return invert_; }
    void invert(bool i);
    // Left, bottom, right, top border in sprite pixels.
    Rect border() const { return border_; }
    void border(Rect b);

    std::shared_ptr<const Sprite> sprite() const override;

protected:
    void OnFill(UIGeometry& g) override;

private:
    std::string atlas_, spriteName_;
    UISpriteType type_ = UISpriteType::Simple;
    float fillAmount_ = 1;
    UIFillDirection fillDirection_ = UIFillDirection::Horizontal;
    bool invert_ = false;
    Rect border_{0, 0, 0, 0};
};

// A whole texture (by resource path) over the widget's rectangle.
class UITexture : public UIBasicSprite {
    SK_COMPONENT(UITexture, UIBasicSprite)
public:
    const std::string& texture() const { return texture_; }
    void texture(std::string path);
    std::shared_ptr<const Sprite> sprite() const override;

protected:
    void OnFill(UIGeometry& g) override;

private:
    std::string texture_;
};

}  // namespace engine
