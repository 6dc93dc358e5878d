#pragma once

#include <cstddef>
#include <cstdint>

// A read position in a data file held in memory. Every take is bounds-checked
// against the end, so no reader can step past the bytes it was given.
class ByteCursor {
  public:
    ByteCursor(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    size_t Position() const { return pos_; }
    size_t Remaining() const { return size_ - pos_; }
    bool AtEnd() const { return pos_ >= size_; }
    const uint8_t* Here() const { return data_ + pos_; }

    // Returns the next `n` bytes and moves past them, or null (and stays) when
    // fewer than `n` are left.
    const uint8_t* Take(size_t n) {
        if (n > Remaining()) {
            return nullptr;
        }
        const uint8_t* p = data_ + pos_;
        pos_ += n;
        return p;
    }
    // Moves past at most `n` bytes; returns how many there were.
    size_t Skip(size_t n) {
        const size_t step = n < Remaining() ? n : Remaining();
        pos_ += step;
        return step;
    }
    void Seek(size_t pos) { pos_ = pos < size_ ? pos : size_; }

  private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};
