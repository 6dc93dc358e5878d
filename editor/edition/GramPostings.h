#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

// An index from short runs of UTF-16 units (grams, packed into 64 bits) to the
// values filed under them, kept in one flat array: far fewer allocations and
// far less memory than a list per gram. It is built in two passes over the
// same grams in the same order: Count each one, then Add each one with its
// value; each gram's values keep the order they were added in.

// Where each gram's values lie: an open-addressing table of the grams seen.
class GramRows {
  public:
    static constexpr uint32_t kNone = UINT32_MAX;

    // The row of `gram`, made when new.
    uint32_t Insert(uint64_t gram);
    // The row of `gram`, or kNone.
    uint32_t Find(uint64_t gram) const;
    uint32_t Count() const { return count_; }

  private:
    size_t SlotOf(uint64_t gram) const;
    void Grow();

    std::vector<uint64_t> grams_;
    std::vector<uint32_t> rows_;  // per slot; kNone: empty
    uint32_t count_ = 0;
};

template <typename Value>
class GramPostings {
  public:
    // First pass: one call per value to come.
    void Count(uint64_t gram) {
        const uint32_t row = rows_.Insert(gram);
        if (row >= start_.size()) {
            start_.push_back(0);
        }
        ++start_[row];
    }
    // Second pass, in the first pass's order.
    void Add(uint64_t gram, const Value& value) {
        if (!filling_) {
            StartFilling();
        }
        const uint32_t row = rows_.Find(gram);
        if (row != GramRows::kNone) {
            values_[next_[row]++] = value;
        }
    }
    // Ends the second pass.
    void Finish() {
        if (!filling_) {
            StartFilling();  // no gram at all: the index is empty, not half made
        }
        std::vector<size_t>().swap(next_);
    }

    // The values filed under `gram`, in the order they were added.
    std::span<const Value> Find(uint64_t gram) const {
        const uint32_t row = rows_.Find(gram);
        if (row == GramRows::kNone || row + 1 >= start_.size()) {
            return {};
        }
        return {values_.get() + start_[row], values_.get() + start_[row + 1]};
    }

  private:
    void StartFilling() {
        // Counts become starts: start_[row] is where the row's values begin.
        size_t total = 0;
        for (size_t& entry : start_) {
            const size_t count = entry;
            entry = total;
            total += count;
        }
        next_ = start_;
        start_.push_back(total);
        // Every slot is written by Add: no need to clear them first.
        values_.reset(new Value[total]);
        filling_ = true;
    }

    GramRows rows_;
    std::vector<size_t> start_;  // per row, then one past the end once filling
    std::vector<size_t> next_;   // per row: where its next value goes
    std::unique_ptr<Value[]> values_;
    bool filling_ = false;
};
