// The lines of the pad: 1001 texts used like an array (index 0 is never used), that also remember
// which lines may have changed since the undo ring last took or restored a snapshot of them.
//
// Every way of reaching a line that can change it marks it: non-const operator[] marks that line
// (a reference taken from it counts as a change at the time it is taken, so code that writes
// through a reference must take it after the snapshot), and non-const begin(), end() and data()
// mark every line. A copy, a move or an assignment marks every line of the target and gives it a
// fresh identity, so the ring never trusts marks that are not relative to its own snapshot.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace app {

class PadLines {
  public:
    static constexpr std::size_t kCount = 1001;
    static constexpr std::size_t kMarkWords = (kCount + 63) / 64;

    using value_type = std::u16string;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using reference = std::u16string &;
    using const_reference = const std::u16string &;
    using iterator = std::u16string *;
    using const_iterator = const std::u16string *;

    PadLines() { MarkAll(); }
    PadLines(const PadLines &other) : lines_(other.lines_) { MarkAll(); }
    PadLines(PadLines &&other) noexcept : lines_(std::move(other.lines_)) {
        MarkAll();
        other.MarkAll();
    }
    PadLines &operator=(const PadLines &other) {
        if (this != &other)
            lines_ = other.lines_;
        MarkAll();
        return *this;
    }
    PadLines &operator=(PadLines &&other) noexcept {
        if (this != &other) {
            lines_ = std::move(other.lines_);
            other.MarkAll();
        }
        MarkAll();
        return *this;
    }
    ~PadLines() = default;

    static constexpr size_type size() { return kCount; }

    const std::u16string &operator[](size_type i) const { return lines_[i]; }
    std::u16string &operator[](size_type i) {
        marks_[i / 64] |= uint64_t{1} << (i % 64);
        return lines_[i];
    }

    const_iterator begin() const { return lines_.data(); }
    const_iterator end() const { return lines_.data() + kCount; }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }
    const std::u16string *data() const { return lines_.data(); }
    iterator begin() {
        MarkAll();
        return lines_.data();
    }
    iterator end() {
        MarkAll();
        return lines_.data() + kCount;
    }
    std::u16string *data() {
        MarkAll();
        return lines_.data();
    }

    friend bool operator==(const PadLines &a, const PadLines &b) { return a.lines_ == b.lines_; }

    // --- the marks, for the undo ring ---

    // Whether line i may have changed since the marks were last cleared.
    bool Marked(size_type i) const { return (marks_[i / 64] >> (i % 64)) & 1; }
    // The marks of lines 64·w to 64·w + 63, one bit each (bit b for line 64·w + b).
    uint64_t MarkWord(size_type w) const { return marks_[w]; }
    // The identity the ring gave these lines when it last cleared their marks (0: none).
    uint64_t MarkIdentity() const { return identity_; }
    // Clears every mark and sets a new identity, which a copy or an assignment never carries over.
    void ClearMarks(uint64_t identity) {
        marks_.fill(0);
        identity_ = identity;
    }

  private:
    void MarkAll() {
        marks_.fill(~uint64_t{0});
        identity_ = 0;
    }

    std::array<std::u16string, kCount> lines_{};
    std::array<uint64_t, kMarkWords> marks_{};
    uint64_t identity_ = 0;
};

} // namespace app
