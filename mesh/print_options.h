// What a print-ready mesh is asked to be: which pieces to keep, how many
// triangles at most, its size in millimetres, its flat base and the least
// wall thickness to report on.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/expected.h"

namespace velmora {

// Print services accept a million triangles; more add nothing a printer
// shows.
inline constexpr std::uint64_t kDefaultTriangleBudget = 1000000;
inline constexpr std::uint64_t kLeastTriangleBudget = 4;  // a tetrahedron
// The most a simplified surface departs from the full-detail one, in
// lattice steps.
inline constexpr double kSimplificationErrorSteps = 1.0;
inline constexpr double kLeastPrintSize = 1.0;  // millimetres
inline constexpr double kLargestPrintSize = 2000.0;
// Without --base, a print gets a base of this share of its height.
inline constexpr double kDefaultBaseShare = 0.02;
inline constexpr double kDefaultMinWall = 0.8;  // millimetres
inline constexpr double kLargestMinWall = 100.0;

enum class PieceRule { largest, all, atLeastShare };

struct PieceChoice {
    PieceRule rule = PieceRule::largest;
    double share = 0.0;  // atLeastShare: of the largest piece's volume, 0 < share ≤ 1
};

struct PrintOptions {
    PieceChoice pieces;
    std::optional<std::uint64_t> triangleBudget = kDefaultTriangleBudget;  // none: every one
    std::optional<double> printSize;   // the longest side, in millimetres
    std::optional<double> baseHeight;  // millimetres (with a print size)
    std::optional<double> minWall;     // millimetres (with a print size)
};

// ---- Reading the choices as text (the batch tool's options) ----

// "largest", "all", or a share of the largest piece's volume such as "5%".
Expected<PieceChoice> readPieceChoice(std::string_view text);
// "all", or a whole number of at least 4.
Expected<std::optional<std::uint64_t>> readTriangleBudget(std::string_view text);
// Millimetres: a print size from 1 to 2000, a base from 0, a wall above 0.
Expected<double> readPrintSize(std::string_view text);
Expected<double> readBaseHeight(std::string_view text);
Expected<double> readMinWall(std::string_view text);

// The base that goes with the options: the one asked for, 2 % of the
// print's height with a print size, none without.
double baseHeightFor(const PrintOptions& options, double printHeight);

}  // namespace velmora
