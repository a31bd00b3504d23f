#include "params/parameter_lines.h"

namespace velmora {

using P = ViewParameters;

// Lines 17 to 19 hold the ambient light a second time; on reading they
// overwrite lines 8 to 10.
const std::array<ParameterLine, kParameterLines> kParameterLineTable = {{
    {&P::maxIterations},
    {&P::colorOffset, 0},
    {&P::colorOffset, 1},
    {&P::colorOffset, 2},
    {&P::colorScale, 0},
    {&P::colorScale, 1},
    {&P::colorScale, 2},
    {&P::lightAmbient, 0},
    {&P::lightAmbient, 1},
    {&P::lightAmbient, 2},
    {&P::lightDiffuse, 0},
    {&P::lightDiffuse, 1},
    {&P::lightDiffuse, 2},
    {&P::lightSpecular, 0},
    {&P::lightSpecular, 1},
    {&P::lightSpecular, 2},
    {&P::lightAmbient, 0},
    {&P::lightAmbient, 1},
    {&P::lightAmbient, 2},
    {&P::lightPosition, 0},
    {&P::lightPosition, 1},
    {&P::lightPosition, 2},
    {&P::materialSpecular, 0},
    {&P::materialSpecular, 1},
    {&P::materialSpecular, 2},
    {&P::rotX},
    {&P::rotZ},
    {&P::sFactor01},
    {&P::sFactor02},
    {&P::sFactor03},
    {&P::sFactor04},
    {&P::formula},
    {&P::surfacePlotMode},
    {&P::surfaceType},
    {&P::highlightsOnTop},
    {&P::clipping},
    {&P::magnification},
    {&P::pointSize},
    {&P::quaternionMode},
    {&P::juliaMode},
    {&P::cr},
    {&P::ci},
    {&P::cj},
    {&P::ck},
    {&P::surfaceWithQuaternion},
}};

}  // namespace velmora
