// The edges of a growing mesh that wait for their second triangle: a hash
// table from a directed edge (first vertex, second vertex) to the corner
// across it. It holds only the open rim of the mesh, so it stays small
// while the mesh streams in.
#pragma once

#include <cstdint>
#include <vector>

namespace velmora {

class OpenEdges {
public:
    static constexpr std::uint32_t kNone = 0xffffffffu;

    // Removes and returns the corner stored for the edge from → to, kNone
    // when there is none.
    std::uint32_t take(std::uint32_t from, std::uint32_t to);

    void put(std::uint32_t from, std::uint32_t to, std::uint32_t corner);

    std::size_t size() const { return count_; }

    // Calls f(from, to, corner) for every open edge.
    template <typename F>
    void forEach(F f) const {
        for (const Slot& slot : slots_)
            if (slot.key != kEmpty)
                f(static_cast<std::uint32_t>(slot.key >> 32), static_cast<std::uint32_t>(slot.key),
                  slot.corner);
    }

    // Replaces every stored corner c by remap(c).
    template <typename F>
    void remapCorners(F remap) {
        for (Slot& slot : slots_)
            if (slot.key != kEmpty) slot.corner = remap(slot.corner);
    }

    // Rebuilds the table with renumbered vertices.
    template <typename F>
    void remapVertices(F remap) {
        std::vector<Slot> old;
        old.swap(slots_);
        count_ = 0;
        for (const Slot& slot : old)
            if (slot.key != kEmpty)
                put(remap(static_cast<std::uint32_t>(slot.key >> 32)),
                    remap(static_cast<std::uint32_t>(slot.key)), slot.corner);
    }

private:
    static constexpr std::uint64_t kEmpty = ~std::uint64_t{0};
    struct Slot {
        std::uint64_t key = kEmpty;
        std::uint32_t corner = kNone;
    };

    static std::uint64_t keyOf(std::uint32_t from, std::uint32_t to) {
        return (std::uint64_t{from} << 32) | to;
    }
    std::size_t home(std::uint64_t key) const {
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 20) & (slots_.size() - 1);
    }
    void grow();

    std::vector<Slot> slots_;
    std::size_t count_ = 0;
};

}  // namespace velmora
