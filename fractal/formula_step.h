// The formulas' step (fractal/formula_step_body.h) for the code outside the
// vector kernels: the scalar reference and the box decision.
#pragma once

#include "fractal/formulas.h"

namespace velmora {

#include "fractal/formula_step_body.h"

}  // namespace velmora
