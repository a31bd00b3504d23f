// The pieces every PLY file we write shares: the header lines, numbers in
// the "C" locale and the colour rule's colour as three bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "fractal/view_state.h"

namespace velmora {

// "ply", the ASCII format line and a comment naming what the file holds.
void appendPlyPreamble(std::string& text, std::string_view comment);

// "element NAME COUNT".
void appendPlyElement(std::string& text, std::string_view name, std::size_t count);

// The nine vertex properties: float x y z nx ny nz, uchar red green blue.
void appendVertexProperties(std::string& text);

void appendPlyEndHeader(std::string& text);

// One vertex line: position, normal and the colour of the colour rule for
// the three inputs, with the view's colour offsets and scales.
void appendVertexLine(std::string& text, const float position[3], const float normal[3],
                      const double colorInput[3], const ViewParameters& parameters);

}  // namespace velmora
