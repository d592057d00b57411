#pragma once
#include "engine/base/Color.h"
#include "engine/base/Vector2.h"
#include "engine/resources/Fields.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

// A simple bar hung under a unit's transform at an offset; pooled, and shown only when asked.
class HealthControl : public engine::Behaviour {
    SK_COMPONENT(HealthControl, engine::Behaviour)
public:
    float fullValue = 0;
    engine::Color co = engine::Color::White();
    engine::Ref<engine::Transform> _transform;
    engine::Vector2 offSet{};
    int offsetX = 0;
    int offsetY = 0;
    // 0 hidden, 1 shown.
    float al = 0;
    float curValue = 0;

    void Init(float _fullValue, engine::Transform* _root, engine::Vector2 _offSet);
    void Hide(bool _isHide) { al = _isHide ? 0.0f : 1.0f; }
    bool IsHide() const { return al == 0; }
    void SetFullValue(float v) { fullValue = v; }
    void ResetValue(float) {}
    // Off its unit and back to its pool.
    void InnerDestroy();
};
