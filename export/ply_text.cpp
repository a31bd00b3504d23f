/*
 * Builds ASCII PLY text piece by piece in a buffer and passes it to a sink, which either appends
 * to a string or writes to a file. A producer function calls the header methods in file order,
 * then vertex and face for the data; plyString and writePlyFile run it and call finish afterwards.
 * Counts go into the header before the data, so a producer has to know them beforehand.
 */
#include "export/ply_text.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <new>

#include "shading/color_rule.h"

namespace velmora {

namespace {

// Nine significant digits bring every float back to the same bits; to_chars
// with chars_format::general writes them exactly as printf "%.9g".
constexpr int kFloatDigits = 9;
constexpr std::size_t kBufferBytes = 64 * 1024;
// Spare room above the hand-on size, so that a line begun just below it does not make the buffer
// grow. A vertex line needs far less: six floats of at most 15 characters, such as
// "-1.17549435e-38", three colours of up to three digits, and the separators.
constexpr std::size_t kLongestLine = 256;

}  // namespace

PlyText::PlyText(Sink sink) : sink_(std::move(sink)) {
    buffer_.reserve(kBufferBytes + kLongestLine);
}

// Called after a complete line, so the buffer may pass kBufferBytes by part of a line but vertex
// and face lines are not split between two sink calls.
void PlyText::handOnWhenFull() {
    if (buffer_.size() < kBufferBytes) return;
    sink_(buffer_);
    buffer_.clear();
}

void PlyText::append(std::string_view text) {
    buffer_ += text;
    handOnWhenFull();
}

// Has to follow the last piece of text, since nothing else hands on a buffer that is not full. A
// second call does nothing because the buffer is empty by then.
void PlyText::finish() {
    if (!buffer_.empty()) sink_(buffer_);
    buffer_.clear();
}

void PlyText::appendFloat(float value) {
    char digits[32];
    // Widening a float to double is exact, so the nine digits are those of the float itself.
    const auto end = std::to_chars(digits, digits + sizeof digits, static_cast<double>(value),
                                   std::chars_format::general, kFloatDigits)
                         .ptr;
    buffer_.append(digits, end);
}

void PlyText::appendInteger(long long value) {
    char digits[24];
    buffer_.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

// Like element and vertexProperties, this only fills the buffer; the size check comes with the
// append in endHeader.
void PlyText::preamble(std::string_view comment) {
    buffer_ += "ply\nformat ascii 1.0\ncomment ";
    buffer_ += comment;
    buffer_ += '\n';
}

void PlyText::element(std::string_view name, std::size_t count) {
    buffer_ += "element ";
    buffer_ += name;
    buffer_ += ' ';
    appendInteger(static_cast<long long>(count));
    buffer_ += '\n';
}

void PlyText::vertexProperties() {
    for (const char* name : {"x", "y", "z", "nx", "ny", "nz"}) {
        buffer_ += "property float ";
        buffer_ += name;
        buffer_ += '\n';
    }
    for (const char* name : {"red", "green", "blue"}) {
        buffer_ += "property uchar ";
        buffer_ += name;
        buffer_ += '\n';
    }
}

void PlyText::endHeader() { append("end_header\n"); }

void PlyText::vertex(const float position[3], const float normal[3], const double colorInput[3],
                     const ColorRuleSettings& colors) {
    for (int axis = 0; axis < 3; ++axis) {
        appendFloat(position[axis]);
        buffer_ += ' ';
    }
    for (int axis = 0; axis < 3; ++axis) {
        appendFloat(normal[axis]);
        buffer_ += ' ';
    }
    const std::array<std::uint8_t, 3> color = colorRuleBytes(colorInput, colors);
    // The channel is passed as a number, so byte 7 becomes the character "7" and not a control
    // character.
    appendInteger(color[0]);
    buffer_ += ' ';
    appendInteger(color[1]);
    buffer_ += ' ';
    appendInteger(color[2]);
    buffer_ += '\n';
    handOnWhenFull();
}

void PlyText::face(int a, int b, int c) {
    buffer_ += '3';
    for (const int corner : {a, b, c}) {
        buffer_ += ' ';
        appendInteger(corner);
    }
    buffer_ += '\n';
    handOnWhenFull();
}

bool isFiniteVertex(const float position[3], const float normal[3]) {
    for (int axis = 0; axis < 3; ++axis)
        if (!std::isfinite(position[axis]) || !std::isfinite(normal[axis])) return false;
    return true;
}

PlyText::Sink appendTo(std::string& text) {
    // The sink keeps a reference, so the string must outlive the PlyText that uses it.
    return [&text](std::string_view bytes) { text += bytes; };
}

std::string plyString(const std::function<std::size_t(PlyText&)>& produce) {
    std::string result;
    PlyText text(appendTo(result));
    // The producer's count of vertices left out is dropped here; only writePlyFile returns it.
    produce(text);
    text.finish();
    return result;
}

Expected<std::size_t, FileError> writePlyFile(const std::string& path,
                                              const std::function<std::size_t(PlyText&)>& produce) {
    OutputFile file(path);
    // Returning here spares the producer's work when the file cannot be opened.
    if (file.failure()) return fail(*file.failure());
    std::size_t verticesLeftOut = 0;
    try {
        PlyText text([&file](std::string_view bytes) { file.write(bytes); });
        verticesLeftOut = produce(text);
        text.finish();
    } catch (const std::bad_alloc&) {
        // Recorded as the file's failure so that commit below reports it through the same path as
        // a write error.
        file.fail(ENOMEM);
    }
    if (FileStatus written = file.commit(); !written) return fail(written.error());
    return verticesLeftOut;
}

}  // namespace velmora
