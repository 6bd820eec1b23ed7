// Whole numbers of any length in limbs of nine decimal digits (base 10^9), least significant
// limb first, without zero limbs at the top (zero is no limb at all). Decimal limbs keep what the
// calculator does most cheap: reading and writing digits, shifting by powers of ten, counting
// digits, dividing by a short divisor. Long products use Karatsuba's method and long quotients a
// Newton reciprocal, each checked exactly, so their time grows more slowly than the square of the
// length.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <type_traits>

namespace 计算::digits {

using Limb = std::uint32_t;

// The limbs of a number: a vector that keeps a few limbs in place, so that the short numbers of
// everyday lines need no allocation.
class Limbs {
  public:
    using value_type = Limb;
    using iterator = Limb *;
    using const_iterator = const Limb *;
    using size_type = std::size_t;

    Limbs() = default;
    explicit Limbs(std::size_t n, Limb value = 0) { assign(n, value); }
    Limbs(std::initializer_list<Limb> list) { assign(list.begin(), list.end()); }
    template <class It, class = std::enable_if_t<!std::is_integral_v<It>>> Limbs(It first, It last) {
        assign(first, last);
    }
    Limbs(const Limbs &other) { assign(other.begin(), other.end()); }
    Limbs(Limbs &&other) noexcept { Take(other); }
    Limbs &operator=(const Limbs &other) {
        if (this != &other)
            assign(other.begin(), other.end());
        return *this;
    }
    Limbs &operator=(Limbs &&other) noexcept {
        if (this != &other) {
            Release();
            Take(other);
        }
        return *this;
    }
    ~Limbs() { Release(); }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    Limb *data() { return data_; }
    const Limb *data() const { return data_; }
    Limb *begin() { return data_; }
    Limb *end() { return data_ + size_; }
    const Limb *begin() const { return data_; }
    const Limb *end() const { return data_ + size_; }
    Limb &operator[](std::size_t i) { return data_[i]; }
    Limb operator[](std::size_t i) const { return data_[i]; }
    Limb &back() { return data_[size_ - 1]; }
    Limb back() const { return data_[size_ - 1]; }

    void reserve(std::size_t n) {
        if (n > capacity_)
            Grow(n);
    }
    void resize(std::size_t n, Limb value = 0) {
        if (n > size_) {
            reserve(n);
            std::fill(data_ + size_, data_ + n, value);
        }
        size_ = n;
    }
    void assign(std::size_t n, Limb value) {
        size_ = 0;
        resize(n, value);
    }
    // From limbs elsewhere, or from a later part of these.
    template <class It, class = std::enable_if_t<!std::is_integral_v<It>>> void assign(It first, It last) {
        const auto n = static_cast<std::size_t>(std::distance(first, last));
        if (n > capacity_) {
            Limbs copy;
            copy.Grow(n);
            std::copy(first, last, copy.data_);
            copy.size_ = n;
            *this = std::move(copy);
            return;
        }
        std::copy(first, last, data_);
        size_ = n;
    }
    void push_back(Limb value) {
        if (size_ == capacity_)
            Grow(2 * capacity_);
        data_[size_++] = value;
    }
    void pop_back() { --size_; }
    void clear() { size_ = 0; }
    // Limbs from elsewhere put in before pos.
    template <class It> Limb *insert(const Limb *pos, It first, It last) {
        const std::size_t at = static_cast<std::size_t>(pos - data_);
        const auto n = static_cast<std::size_t>(std::distance(first, last));
        reserve(size_ + n);
        std::copy_backward(data_ + at, data_ + size_, data_ + size_ + n);
        std::copy(first, last, data_ + at);
        size_ += n;
        return data_ + at;
    }
    Limb *erase(const Limb *first, const Limb *last) {
        Limb *to = data_ + (first - data_);
        std::copy(last, static_cast<const Limb *>(data_ + size_), to);
        size_ -= static_cast<std::size_t>(last - first);
        return to;
    }
    friend bool operator==(const Limbs &a, const Limbs &b) {
        return a.size_ == b.size_ && std::equal(a.begin(), a.end(), b.begin());
    }

  private:
    static constexpr std::size_t kInline = 8;

    void Grow(std::size_t n) {
        n = std::max({n, 2 * capacity_, 2 * kInline});
        Limb *grown = new Limb[n];
        std::copy(data_, data_ + size_, grown);
        Release();
        data_ = grown;
        capacity_ = n;
    }
    void Release() {
        if (data_ != inline_)
            delete[] data_;
    }
    void Take(Limbs &other) {
        if (other.data_ == other.inline_) {
            std::copy(other.inline_, other.inline_ + other.size_, inline_);
            data_ = inline_;
            capacity_ = kInline;
        } else {
            data_ = other.data_;
            capacity_ = other.capacity_;
            other.data_ = other.inline_;
            other.capacity_ = kInline;
        }
        size_ = other.size_;
        other.size_ = 0;
    }

    Limb *data_ = inline_;
    std::size_t size_ = 0;
    std::size_t capacity_ = kInline;
    Limb inline_[kInline];
};

inline constexpr Limb kBase = 1000000000;
inline constexpr int kLimbDigits = 9;

// Removes zero limbs at the top.
void Trim(Limbs &v);

// -1, 0 or 1 as a is less than, equal to or greater than b.
int Compare(const Limbs &a, const Limbs &b);

// Division of a two-word number by a word through a precomputed reciprocal (Möller and
// Granlund, "Improved division by invariant integers"): the divisor is shifted until its top
// bit is set, and each quotient word costs two multiplications instead of a hardware division.
class WordDivider {
    using Wide = unsigned __int128;

  public:
    explicit WordDivider(std::uint64_t d) : shift_(__builtin_clzll(d)), d_(d << shift_) {
        v_ = static_cast<std::uint64_t>(~(static_cast<Wide>(d_) << 64) / d_);
    }
    // t / d with the remainder into r, for t < d·2^64 (so that the quotient fits a word).
    std::uint64_t Divide(Wide t, std::uint64_t &r) const {
        const Wide u = t << shift_;
        const std::uint64_t u1 = static_cast<std::uint64_t>(u >> 64), u0 = static_cast<std::uint64_t>(u);
        const Wide p = static_cast<Wide>(v_) * u1 + u;
        std::uint64_t q1 = static_cast<std::uint64_t>(p >> 64) + 1;
        const std::uint64_t q0 = static_cast<std::uint64_t>(p);
        std::uint64_t rest = u0 - q1 * d_;
        // The estimate is one too large about half the time, and one too small rarely.
        const std::uint64_t over = 0 - static_cast<std::uint64_t>(rest > q0);
        q1 += over;
        rest += over & d_;
        if (rest >= d_) [[unlikely]] {
            ++q1;
            rest -= d_;
        }
        r = rest >> shift_;
        return q1;
    }

  private:
    int shift_;
    std::uint64_t d_, v_ = 0;
};

// a + b.
Limbs Add(const Limbs &a, const Limbs &b);
// a += b.
void AddInPlace(Limbs &a, const Limbs &b);
// a − b; a must not be less than b.
Limbs Subtract(const Limbs &a, const Limbs &b);
// a −= b; a must not be less than b.
void SubtractInPlace(Limbs &a, const Limbs &b);
// a + add (add < kBase).
void AddSmall(Limbs &a, Limb add);

// a × b.
Limbs Multiply(const Limbs &a, const Limbs &b);
// a × m (m < kBase), in place.
void MultiplySmall(Limbs &a, Limb m);

// a ÷ b: quotient and remainder (b not zero).
void DivMod(const Limbs &a, const Limbs &b, Limbs &quotient, Limbs &remainder);
// a ÷ d in place (0 < d < kBase); returns the remainder.
Limb DivModSmall(Limbs &a, Limb d);
// (a × β^zeros) ÷ d into quotient (0 < d < kBase); returns the remainder.
Limb DivModSmallShifted(const Limbs &a, std::size_t zeros, Limb d, Limbs &quotient);
// The same for a divisor of two limbs (0 < d < kBase²).
std::uint64_t DivModWordShifted(const Limbs &a, std::size_t zeros, std::uint64_t d, Limbs &quotient);

// The number of decimal digits of v (0 for zero).
std::size_t DigitCount(const Limbs &v);
// The number of decimal digits of a limb (0 for 0).
int LimbDigitCount(Limb limb);
// 10^k for k from 0 to 9.
Limb PowerOfTen(int k);

// The schoolbook forms, which the fast ones fall back to for short operands (tests compare them).
Limbs MultiplySchoolbook(const Limbs &a, const Limbs &b);
void DivModSchoolbook(const Limbs &a, const Limbs &b, Limbs &quotient, Limbs &remainder);

} // namespace 计算::digits
