#include "scene/face_up.h"

#include "scene/texture_files.h"

#include <cmath>

namespace {

// The die's faces as DrawDieBox draws them: the texture on the face whose
// outward normal is the die's own axis (0 x, 1 y, 2 z), on its plus side
// and its minus side.
const TextureSlot facesOnAxis[3][2] = {
    {DIE_RIGHT_TEXTURE, DIE_LEFT_TEXTURE},
    {DIE_TOP_TEXTURE, DIE_BOTTOM_TEXTURE},
    {DIE_FRONT_TEXTURE, DIE_BACK_TEXTURE},
};

}  // namespace

int DieFaceUp(const neT3& transform)
{
    // The die's axis j points along column j of the rotation; row 1 holds
    // how far up each axis points (world y is up).
    const neV3& up = transform.rotation[1];
    if (!std::isfinite(up[0]) || !std::isfinite(up[1]) || !std::isfinite(up[2]))
        return 0;
    int axis = 0;
    for (int j = 1; j < 3; ++j) {
        if (std::fabs(up[j]) > std::fabs(up[axis]))
            axis = j;
    }
    const float flatCosine = std::cos(flatLeanDegrees * 3.14159265f / 180.0f);
    if (std::fabs(up[axis]) < flatCosine)
        return 0;
    return DiePips(facesOnAxis[axis][up[axis] > 0.0f ? 0 : 1]);
}
