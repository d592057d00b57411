#pragma once
#include <vector>

#include "engine/base/Vector3.h"

// The rectangle mask a wipe deforms: ten vertices around the centre, drawn as a fan of eight
// triangles (centre, top centre, corners and side centres clockwise, top centre again).
struct MaskMesh {
    std::vector<engine::Vector3> vertices;
    std::vector<int> triangles;
    static MaskMesh Rect(float halfWidth, float halfHeight);
};

// A timed wipe of the mask: the owner calls UpdateEffect once a frame (game time) from startTime on.
class RectMaskEffectUpdate {
public:
    RectMaskEffectUpdate(float startTime, float totalTime, float halfHeight, float halfWidth);
    virtual ~RectMaskEffectUpdate() = default;
    virtual void UpdateEffect(MaskMesh& mesh);

    float startTime, totalTime, halfHeight, halfWidth;
    float deltaTime = 0;
};

// From one side to the opposite: the outer row runs to the middle, then both run on to the far edge.
class RectMaskEffectUpdateSideToSide : public RectMaskEffectUpdate {
public:
    RectMaskEffectUpdateSideToSide(float startTime, float totalTime, float halfHeight, float halfWidth);
    void UpdateEffect(MaskMesh& mesh) override;

    float halfTotalTime;
    std::vector<int> arrIndices, arrIndicesFirst, arrIndicesAfter;

protected:
    // Sets x (or y) of every listed vertex to `value`.
    void Place(MaskMesh& mesh, bool x, float value);
};

#define SK_SIDE_WIPE(Name)                                                         \
    class Name : public RectMaskEffectUpdateSideToSide {                           \
    public:                                                                        \
        Name(float startTime, float totalTime, float halfHeight, float halfWidth); \
        void UpdateEffect(MaskMesh& mesh) override;                                \
    };
SK_SIDE_WIPE(RectMaskEffectUpdateBToT)
SK_SIDE_WIPE(RectMaskEffectUpdateTToB)
SK_SIDE_WIPE(RectMaskEffectUpdateLToR)
SK_SIDE_WIPE(RectMaskEffectUpdateRToL)
#undef SK_SIDE_WIPE

// Clockwise like a clock hand, one triangle of the fan per eighth of the time.
class RectMaskEffectUpdateCircle : public RectMaskEffectUpdate {
public:
    RectMaskEffectUpdateCircle(float startTime, float totalTime, float halfHeight, float halfWidth);
    void UpdateEffect(MaskMesh& mesh) override;

    float timePerTriangle;
    float percent = 0;
    int index = 0;
    std::vector<engine::Vector3> vertices;
};

// From one corner to the opposite: a straight diagonal cut, then every vertex closes on the far corner.
class RectMaskEffectUpdateVertexToVertex : public RectMaskEffectUpdate {
public:
    struct Info {
        engine::Vector3 dir;
        std::vector<int> arrIndices;
    };
    // Throws std::out_of_range for a mesh of fewer than ten vertices.
    RectMaskEffectUpdateVertexToVertex(float startTime, float totalTime, float halfHeight, float halfWidth,
                                       MaskMesh& mesh);
    // Uses the mesh given at construction.
    void UpdateEffect(MaskMesh& unused) override;
    void RefreshVertices(float curTime, float lastTime, const std::vector<Info>& infos);

    std::vector<Info> infoFirst, infoAfter;
    MaskMesh* mesh;
    float lastTime;
    float halfTotalTime;

protected:
    // Copies vertex `from` onto each of `to`.
    void Copy(std::initializer_list<int> to, int from);
};

#define SK_CORNER_WIPE(Name)                                                                       \
    class Name : public RectMaskEffectUpdateVertexToVertex {                                       \
    public:                                                                                        \
        Name(float startTime, float totalTime, float halfHeight, float halfWidth, MaskMesh& mesh); \
    };
SK_CORNER_WIPE(RectMaskEffectUpdateLBToRT)
SK_CORNER_WIPE(RectMaskEffectUpdateLTToRB)
SK_CORNER_WIPE(RectMaskEffectUpdateRBToLT)
SK_CORNER_WIPE(RectMaskEffectUpdateRTToLB)
#undef SK_CORNER_WIPE
