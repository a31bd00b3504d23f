/*
 * A hash table with linear probing, its size a power of two so that a mask wraps the probe. put
 * grows the table before it would pass half full, so every probe run ends at an empty slot; take
 * needs that slot to stop, and closes the gap it leaves so that later lookups still reach their
 * keys.
 */
#include "mesh/open_edges.h"

namespace velmora {

std::uint32_t OpenEdges::take(std::uint32_t from, std::uint32_t to) {
    // Also covers the table before its first put, where slots_.size() - 1 would wrap.
    if (count_ == 0) return kNone;
    const std::uint64_t key = keyOf(from, to);
    const std::size_t mask = slots_.size() - 1;
    std::size_t at = home(key);
    while (slots_[at].key != key) {
        if (slots_[at].key == kEmpty) return kNone;
        at = (at + 1) & mask;
    }
    const std::uint32_t corner = slots_[at].corner;
    // Backward-shift deletion: later slots of the same probe run move up.
    std::size_t hole = at;
    for (std::size_t next = (hole + 1) & mask; slots_[next].key != kEmpty;
         next = (next + 1) & mask) {
        const std::size_t wanted = home(slots_[next].key);
        // An entry may fill the hole unless its home lies after the hole. With the hole at 5 and
        // an entry at 7, home 4 gives 3 ≥ 2 and it moves; home 6 gives 1 ≥ 2 and it stays.
        if (((next - wanted) & mask) >= ((next - hole) & mask)) {
            slots_[hole] = slots_[next];
            hole = next;
        }
    }
    slots_[hole] = Slot{};
    --count_;
    return corner;
}

void OpenEdges::put(std::uint32_t from, std::uint32_t to, std::uint32_t corner) {
    if (2 * (count_ + 1) > slots_.size()) grow();
    const std::uint64_t key = keyOf(from, to);
    const std::size_t mask = slots_.size() - 1;
    std::size_t at = home(key);
    while (slots_[at].key != kEmpty && slots_[at].key != key) at = (at + 1) & mask;
    if (slots_[at].key == kEmpty) ++count_;
    slots_[at] = {key, corner};
}

void OpenEdges::grow() {
    std::vector<Slot> old;
    old.swap(slots_);
    slots_.assign(old.empty() ? 1024 : 2 * old.size(), Slot{});
    // put counts the entries afresh; the doubled table has room for them, so it does not call back
    // here.
    count_ = 0;
    for (const Slot& slot : old)
        if (slot.key != kEmpty)
            put(static_cast<std::uint32_t>(slot.key >> 32), static_cast<std::uint32_t>(slot.key),
                slot.corner);
}

}  // namespace velmora
