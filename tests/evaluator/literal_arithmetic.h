// The calculator's decimal arithmetic done literally, one character at a time, as it is
// described step by step: the reference that the fast arithmetic is compared with.
#pragma once

#include <string>
#include <vector>

namespace literal {

using S = std::u16string;

// Removes blanks at the ends only; a text of nothing but blanks becomes empty, which the callers
// then replace or handle.
inline S Trim(const S &t) {
    std::size_t b = 0, e = t.size();
    while (b < e && t[b] == u' ')
        ++b;
    while (e > b && t[e - 1] == u' ')
        --e;
    return t.substr(b, e - b);
}

// A character that is no digit counts as 0 instead of failing.
inline int Digit(char16_t c) {
    return c >= u'0' && c <= u'9' ? c - u'0' : 0;
}
// Needs a value from 0 to 9; a larger one would give a character that is no digit.
inline char16_t Char(int d) {
    return static_cast<char16_t>(u'0' + d);
}

// Zeros at the end go only when there is a point: "1.500" becomes "1.5", but "100" stays. Expects
// a text without sign, since a leading "-" would shield the zeros behind it; callers put the sign
// on afterwards.
inline S TrimZeros(S t) {
    if (t.find(u'.') != S::npos) {
        while (!t.empty() && t.back() == u'0')
            t.pop_back();
        if (!t.empty() && t.back() == u'.')
            t.pop_back();
    }
    while (t.size() > 1 && t[0] == u'0' && t[1] != u'.')
        t.erase(0, 1);
    if (!t.empty() && t[0] == u'.')
        t.insert(0, u"0");
    return t;
}

// Steps 3 to 5 of the addition: ".0" where there is no point, fractions and then whole texts
// padded with zeros; returns the number of fraction digits, the points removed.
inline std::size_t Align(S &a, S &b) {
    // For 12.5 and 3.25 the texts become "12.50" and "03.25", and 2 is returned. The points are
    // still in the texts then, at the same position, and the callers erase them.
    if (a.find(u'.') == S::npos)
        a += u".0";
    if (b.find(u'.') == S::npos)
        b += u".0";
    std::size_t fa = a.size() - a.find(u'.') - 1, fb = b.size() - b.find(u'.') - 1;
    while (fa < fb)
        a += u'0', ++fa;
    while (fb < fa)
        b += u'0', ++fb;
    while (a.size() < b.size())
        a.insert(0, u"0");
    while (b.size() < a.size())
        b.insert(0, u"0");
    return fa;
}

// Declared ahead because addition and subtraction hand mixed signs to each other.
inline S Subtract(S a, S b);

inline S Add(S a, S b) {
    a = Trim(a), b = Trim(b);
    if (a.empty())
        a = u"0";
    if (b.empty())
        b = u"0";
    bool negative = false;
    // Two negatives are added as magnitudes and get the sign back at the end; a single negative
    // turns the sum into a difference.
    if (a[0] == u'-' && b[0] == u'-') {
        a.erase(0, 1), b.erase(0, 1);
        negative = true;
    } else if (a[0] == u'-') {
        return Subtract(b, a.substr(1));
    } else if (b[0] == u'-') {
        return Subtract(a, b.substr(1));
    }
    std::size_t f = Align(a, b);
    a.erase(a.find(u'.'), 1), b.erase(b.find(u'.'), 1);
    S result;
    int carry = 0;
    // The carry is at most 1, as 9+9+1 is 19. For 9.5+0.7 the columns of "95" and "07" give "102",
    // and with one fraction digit the point makes it "10.2".
    for (std::size_t i = a.size(); i-- > 0;) {
        int s = Digit(a[i]) + Digit(b[i]) + carry;
        if (s < 10) {
            result.insert(0, 1, Char(s));
            carry = 0;
        } else {
            result.insert(0, 1, Char(s % 10));
            carry = s / 10;
        }
    }
    if (carry)
        result.insert(0, 1, Char(carry));
    result.insert(result.size() - f, u".");
    result = TrimZeros(result);
    return negative ? u"-" + result : result;
}

inline S Subtract(S a, S b) {
    a = Trim(a), b = Trim(b);
    if (a.empty())
        a = u"0";
    if (b.empty())
        b = u"0";
    if (a[0] == u'-' && b[0] == u'-') {
        // -a - -b is b - a. The copies are needed because each text is built from the other.
        S a2 = b.substr(1), b2 = a.substr(1);
        a = a2, b = b2;
    } else if (a[0] == u'-') {
        return u"-" + Add(a.substr(1), b);
    } else if (b[0] == u'-') {
        return Add(a, b.substr(1));
    }
    std::size_t f = Align(a, b);
    // Equal values leave here, so that no "-0" can arise from the swap below.
    if (a == b)
        return u"0";
    bool negative = false;
    // After alignment both texts have equal length and the same point position, so text order is
    // number order. With the larger one on top, no borrow is left after the first column.
    if (a < b) {
        std::swap(a, b);
        negative = true;
    }
    a.erase(a.find(u'.'), 1), b.erase(b.find(u'.'), 1);
    S result;
    int borrow = 0;
    for (std::size_t i = a.size(); i-- > 0;) {
        int x = Digit(a[i]), y = Digit(b[i]);
        if (x < y + borrow) {
            result.insert(0, 1, Char(x + 10 - y - borrow));
            borrow = 1;
        } else {
            result.insert(0, 1, Char(x - y - borrow));
            borrow = 0;
        }
    }
    result.insert(result.size() - f, u".");
    result = TrimZeros(result);
    return negative ? u"-" + result : result;
}

inline S Multiply(S a, S b) {
    a = Trim(a), b = Trim(b);
    if (a.empty())
        a = u"0";
    if (b.empty())
        b = u"0";
    bool negative = false;
    if (a[0] == u'-' && b[0] == u'-') {
        a.erase(0, 1), b.erase(0, 1);
    } else if (a[0] == u'-' || b[0] == u'-') {
        if (a[0] == u'-')
            a.erase(0, 1);
        else
            b.erase(0, 1);
        negative = true;
    }
    // The points are taken out and whole numbers multiplied; the fraction digits of both factors
    // add up to those of the product.
    std::size_t fa = 0, fb = 0;
    if (auto p = a.find(u'.'); p != S::npos)
        fa = a.size() - p - 1, a.erase(p, 1);
    if (auto p = b.find(u'.'); p != S::npos)
        fb = b.size() - p - 1, b.erase(p, 1);
    S multiplicand = a, multiplier = b;
    if (b.size() > a.size())
        multiplicand = b, multiplier = a;
    std::size_t n = multiplier.size();
    // Indexed by the multiplier's digit position, counted from 1, so element 0 stays unused.
    std::vector<S> partial(n + 1);
    for (std::size_t c = n; c >= 1; --c) {
        int m = Digit(multiplier[c - 1]);
        S pp;
        int carry = 0;
        for (std::size_t i = multiplicand.size(); i-- > 0;) {
            // At most 9*9+8 = 89, so the carry is a single digit.
            int p = Digit(multiplicand[i]) * m + carry;
            pp.insert(0, 1, Char(p % 10));
            carry = p / 10;
        }
        if (carry)
            pp.insert(0, 1, Char(carry));
        partial[c] = pp;
    }
    S sum = partial[n];
    // Each partial product is shifted by the digits to its right: 12*34 is 48 + 360 = 408. The
    // multiplier must have at least one digit, or n - 1 would wrap round.
    for (std::size_t c = n - 1; c >= 1; --c)
        sum = Add(sum, partial[c] + S(n - c, u'0'));
    std::size_t f = fa + fb;
    // Add drops leading zeros, so the sum can be shorter than its fraction. For 0.02*0.03 the sum
    // is "6" with f = 4; five zeros in front give "000006", and the point makes "00.0006", trimmed
    // to "0.0006".
    if (f >= 1 && f >= sum.size())
        sum.insert(0, S(f - sum.size() + 2, u'0'));
    if (f >= 1)
        sum.insert(sum.size() - f, u".");
    sum = TrimZeros(sum);
    return negative ? u"-" + sum : sum;
}

// Padding to equal length makes text order equal number order; this holds for plain digits without
// sign or point.
inline bool Less(S r, S b) {
    while (r.size() < b.size())
        r.insert(0, u"0");
    while (b.size() < r.size())
        b.insert(0, u"0");
    return r < b;
}

// Needs r to be at least b, which the caller tests with Less; otherwise the last borrow would be
// lost.
inline S SubtractDigits(S r, S b) {
    while (r.size() < b.size())
        r.insert(0, u"0");
    while (b.size() < r.size())
        b.insert(0, u"0");
    S result;
    int borrow = 0;
    for (std::size_t i = r.size(); i-- > 0;) {
        int x = Digit(r[i]), y = Digit(b[i]);
        if (x < y + borrow) {
            result.insert(0, 1, Char(x + 10 - y - borrow));
            borrow = 1;
        } else {
            result.insert(0, 1, Char(x - y - borrow));
            borrow = 0;
        }
    }
    return result;
}

inline S Divide(S a, S b) {
    a = Trim(a);
    // Tested before the divisor, so "0" divided by zero gives "0" and not the error text.
    if (a == u"0")
        return u"0";
    b = Trim(b);
    if (b.find_first_of(u"123456789") == S::npos)
        return u"错误：除数不能为零";
    bool na = !a.empty() && a[0] == u'-', nb = b[0] == u'-';
    if (na)
        a.erase(0, 1);
    if (nb)
        b.erase(0, 1);
    bool negative = na != nb;
    // Shifts both points right until the divisor is whole: 1.25/0.5 becomes 12.5/05, and 3/0.25
    // becomes 300/025. Leading zeros do no harm, as Less and SubtractDigits pad anyway.
    if (auto pb = b.find(u'.'); pb != S::npos) {
        std::size_t fb = b.size() - pb - 1;
        std::size_t fa = 0;
        auto pa = a.find(u'.');
        if (pa != S::npos)
            fa = a.size() - pa - 1, a.erase(pa, 1);
        b.erase(pb, 1);
        if (fa < fb)
            a += S(fb - fa, u'0');
        if (fa > fb)
            a.insert(a.size() - (fa - fb), u".");
    }
    const std::size_t LA = a.size();
    std::size_t k = 1;
    S q, r;
    for (;;) {
        // Past the end of the dividend a zero is brought down each turn, and the first of them
        // puts the point into the quotient if it has none.
        if (k > LA) {
            r += u'0';
            if (k == LA + 1 && q.find(u'.') == S::npos)
                q += u'.';
        } else {
            char16_t ch = a[k - 1];
            if (ch == u'.') {
                if (q.find(u'.') == S::npos)
                    q += u'.';
                ++k;
                if (k <= LA)
                    r += a[k - 1];
            } else {
                r += ch;
            }
        }
        ++k;
        if (!Less(r, b)) {
            int count = 0;
            // The remainder was below b before the new digit came down, so it is below 10*b now
            // and count stays at 9 or less.
            while (!Less(r, b)) {
                r = SubtractDigits(r, b);
                ++count;
            }
            q += Char(count);
            while (r.size() > 1 && r[0] == u'0')
                r.erase(0, 1);
        } else {
            q += u'0';
        }
        // A zero remainder ends the division only once the dividend is used up; otherwise 100/1
        // would stop after its first digit.
        if (r.find_first_of(u"123456789") == S::npos && k > LA)
            break;
        // An endless quotient goes on until 203 zeros have been brought down. The last digit is
        // then raised by one whatever follows, so 1/3 ends in 4 after 202 threes. Nines turn to 0
        // and carry to the left across the point.
        if (k <= LA + 203)
            continue;
        std::size_t i = q.size();
        for (;;) {
            if (i == 0) {
                q.insert(0, u"1");
                break;
            }
            --i;
            if (q[i] == u'.')
                continue;
            if (q[i] < u'9') {
                ++q[i];
                break;
            }
            q[i] = u'0';
        }
        break;
    }
    q = TrimZeros(q);
    return negative ? u"-" + q : q;
}

} // namespace literal
