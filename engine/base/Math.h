#pragma once
// All the maths types in one include.
#include "engine/base/Color.h"
#include "engine/base/Mathf.h"
#include "engine/base/Quaternion.h"
#include "engine/base/Rect.h"
#include "engine/base/Vector2.h"
#include "engine/base/Vector3.h"
