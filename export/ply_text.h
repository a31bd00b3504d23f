// The pieces every PLY file we write shares: the header lines, numbers in
// the "C" locale and the colour rule's colour as three bytes. The text is
// collected in a fixed buffer and handed on whenever it fills, so a file of
// any size is written without holding it whole in memory.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "common/expected.h"
#include "common/output_file.h"
#include "fractal/view_state.h"

namespace velmora {

class PlyText {
public:
    using Sink = std::function<void(std::string_view)>;

    explicit PlyText(Sink sink);

    // "ply", the ASCII format line and a comment naming what the file holds.
    void preamble(std::string_view comment);

    // "element NAME COUNT".
    void element(std::string_view name, std::size_t count);

    // The nine vertex properties: float x y z nx ny nz, uchar red green blue.
    void vertexProperties();

    void endHeader();

    // One vertex line: position, normal and the colour of the colour rule
    // for the three inputs, with the view's colour settings.
    void vertex(const float position[3], const float normal[3], const double colorInput[3],
                const ColorRuleSettings& colors);

    // "3 A B C".
    void face(int a, int b, int c);

    void append(std::string_view text);

    // Hands on what is left in the buffer.
    void finish();

private:
    void appendFloat(float value);
    void appendInteger(long long value);
    void handOnWhenFull();

    Sink sink_;
    std::string buffer_;
};

// Readers refuse "nan" and "inf": a vertex goes into a file only when its
// position and normal are finite.
bool isFiniteVertex(const float position[3], const float normal[3]);

// The text for an in-memory PLY file.
PlyText::Sink appendTo(std::string& text);

// The whole text produce() gives, in memory.
std::string plyString(const std::function<std::size_t(PlyText&)>& produce);

// Writes the text produce() gives, streamed to path as common/output_file.h
// describes. produce returns how many vertices it left out (not finite, so
// not in the file); so does the write once the file is in place. Memory
// running out while the text is made is reported as such, and nothing is
// replaced.
Expected<std::size_t, FileError> writePlyFile(const std::string& path,
                                              const std::function<std::size_t(PlyText&)>& produce);

}  // namespace velmora
