/*
 * Gives each gram a row number, counted up from 0 in the order the grams first arrive, through an
 * open-addressing table with linear probing. Insert and Find walk the same slots from SlotOf on,
 * and the empty slots Grow keeps free end each walk. Growing moves grams to other slots but leaves
 * their row numbers alone, so GramPostings can index its arrays by them.
 */
#include "GramPostings.h"

namespace {

constexpr size_t kFirstSlots = 1024;
// Grows before the table is more than half full, so probes stay short.
constexpr uint32_t kLoadDivisor = 2;

}  // namespace

size_t GramRows::SlotOf(uint64_t gram) const {
    constexpr uint64_t kMultiplier = 0x9E3779B97F4A7C15ULL;
    const uint64_t mixed = (gram ^ (gram >> 29)) * kMultiplier;
    // The mask needs a power of two, which 1024 and doubling keep.
    return static_cast<size_t>(mixed >> 32) & (rows_.size() - 1);
}

void GramRows::Grow() {
    std::vector<uint64_t> grams = std::move(grams_);
    std::vector<uint32_t> rows = std::move(rows_);
    const size_t slots = rows.empty() ? kFirstSlots : rows.size() * 2;
    grams_.assign(slots, 0);
    rows_.assign(slots, kNone);
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i] != kNone) {
            size_t slot = SlotOf(grams[i]);
            while (rows_[slot] != kNone) {
                slot = (slot + 1) & (slots - 1);
            }
            grams_[slot] = grams[i];
            rows_[slot] = rows[i];
        }
    }
}

uint32_t GramRows::Insert(uint64_t gram) {
    // With 512 grams in 1024 slots, 513 * 2 > 1024 doubles the table.
    if ((count_ + 1) * kLoadDivisor > rows_.size()) {
        Grow();
    }
    size_t slot = SlotOf(gram);
    while (rows_[slot] != kNone) {
        if (grams_[slot] == gram) {
            return rows_[slot];
        }
        slot = (slot + 1) & (rows_.size() - 1);
    }
    grams_[slot] = gram;
    rows_[slot] = count_;
    return count_++;
}

uint32_t GramRows::Find(uint64_t gram) const {
    if (rows_.empty()) {
        return kNone;
    }
    size_t slot = SlotOf(gram);
    while (rows_[slot] != kNone) {
        if (grams_[slot] == gram) {
            return rows_[slot];
        }
        slot = (slot + 1) & (rows_.size() - 1);
    }
    return kNone;
}
