// Turning the picture with the arrow keys: 5 degrees per key-down message,
// and after every key both angles are whole degrees in -359 … 359.
#pragma once

#include "fractal/view_state.h"

namespace velmora {

// The keys the view tells apart; every other key is Other.
enum class ArrowKey { Up, Down, Left, Right, Other };

// Up and Down turn about x (rotX − 5, + 5), Left and Right about z
// (rotZ − 5, + 5), in single precision. Then, for every key, each angle is
// truncated toward zero and taken modulo 360 with the sign of the dividend.
void rotateByKey(ViewState& view, ArrowKey key);

// The whole-degree form of an angle: truncated toward zero, remainder of the
// division by 360 with the sign of the dividend (−365 → −5, 360 → 0). A
// value beyond the int range keeps its exact remainder; an angle that is not
// a number or infinite becomes 0.
float wholeDegrees(float angle);

}  // namespace velmora
