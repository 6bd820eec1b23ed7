/*
 * Decides whether a match in the working text stands as a constant, function name or operator by
 * looking at its neighbours. The neighbouring characters become short probes that are searched in
 * comma-separated sets, and the text before a name is also looked up in the list of built-in and
 * user names. That list reads the function table by reference, so the table must outlive it and
 * stay unchanged. Its constructor settles the counts and first characters, while the names and the
 * joined text are built on first use and then reused for later tests.
 */
#include "evaluator/position_tests.h"

#include <algorithm>
#include <cmath>

#include "evaluator/failure.h"
#include "runtime/vb_runtime.h"

namespace 计算 {

namespace {

// The comma sets: a probe is a member when the set's text contains it.
constexpr std::u16string_view kOperatorSet = u"+,-,*,/,(,),^,";
constexpr std::u16string_view kNumberSet = u"0,1,2,3,4,5,6,7,8,9,-,.,(,";
constexpr std::u16string_view kFunctionFollowerSet = u"0,1,2,3,4,5,6,7,8,9,-,.,(,+,*,/,),^,";
constexpr std::u16string_view kHexFollowerSet = u"A,B,C,E,F,D,0,1,2,3,4,5,6,7,8,9,-,.,(,+,*,/,),^,";

// A probe of at most three characters and ",", held without allocation.
class Probe {
  public:
    Probe() = default;
    explicit Probe(std::u16string_view chars) {
        for (char16_t c : chars)
            buffer_[length_++] = c;
        // The closing comma makes a probe match a whole element of a set; three characters plus
        // this comma fill the buffer exactly.
        buffer_[length_++] = u',';
    }
    // The view points into this object; a temporary probe lasts just to the end of the full
    // expression using it.
    std::u16string_view View() const { return {buffer_, length_}; }
    bool In(std::u16string_view set) const { return set.find(View()) != std::u16string_view::npos; }

  private:
    char16_t buffer_[4]{};
    std::size_t length_ = 0;
};

// "+," is in the operator and follower sets but not in the number set, so a text edge can border a
// name but cannot serve as an operand.
const Probe kStartProbe{u"+"};

Probe BeforeProbe(std::u16string_view text, int p) {
    if (p <= 1)
        return kStartProbe;
    return Probe(text.substr(static_cast<std::size_t>(p - 2), 1));
}

Probe AfterProbe(std::u16string_view text, int p, int length) {
    const auto size = static_cast<int>(text.size());
    if (p >= size)
        return kStartProbe;
    const int next = p + length; // 1-based position of the character after the construct
    // In "2+PI" the constant is at 3 and next is 5, past size 4. The bare "," occurs in each of
    // the sets, so the end is accepted.
    if (next > size)
        return Probe(std::u16string_view{}); // a bare ","
    return Probe(text.substr(static_cast<std::size_t>(next - 1), 1));
}

// The three characters starting at the 1-based position start, with ",". Only asked for where
// all three exist.
Probe Window(std::u16string_view text, int start) {
    return Probe(text.substr(static_cast<std::size_t>(start - 1), 3));
}

bool NameOrOperatorBefore(std::u16string_view text, int p, int windowStart, bool hasWindow,
                          const NameList &names) {
    // Text() throws when the count exceeds the table, so such a table fails here whatever
    // surrounds the match.
    names.Text(); // the list is read on every test, also when no window is looked up
    if (hasWindow && names.Contains(Window(text, windowStart).View()))
        return true;
    return BeforeProbe(text, p).In(kOperatorSet);
}

// Whether the probe of one character c is in the number set.
bool InNumberSet(char16_t c) {
    // Must accept the same characters as kNumberSet, which IsOperatorAt still searches for longer
    // operators.
    return (c >= u'0' && c <= u'9') || c == u'-' || c == u'.' || c == u'(';
}

} // namespace

int UserFunctionCount(const FunctionTable &table) {
    if (table.empty())
        return 0;
    // The usual count: a few plain digits.
    const std::u16string &count = table[0];
    // Nine digits give at most 999999999, which fits an int without an overflow check.
    if (!count.empty() && count.size() <= 9 &&
        std::all_of(count.begin(), count.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; })) {
        int n = 0;
        for (char16_t c : count)
            n = n * 10 + (c - u'0');
        return n;
    }
    const double value = runtime::RoundHalfEven(runtime::Val(table[0]));
    // Written as a negation so that a NaN also gives 0.
    if (!(value > 0))
        return 0;
    // The cap keeps the cast below within the range of int.
    if (value > 1e9)
        return 1000000000;
    return static_cast<int>(value);
}

NameList::NameList(const FunctionTable &table) : table_(table), count_(UserFunctionCount(table)) {
    const int available = table.empty() ? 0 : static_cast<int>(table.size()) - 1;
    known_ = count_ < available ? count_ : available;
    // The first characters of the names, upper-cased, for the quick test.
    for (int i = 1; i <= known_; ++i) {
        const std::u16string &entry = table[static_cast<std::size_t>(i)];
        if (entry.empty())
            continue;
        char16_t first = entry[0];
        if (first >= 0x80)
            first = runtime::UpperCase(std::u16string_view(entry).substr(0, 1))[0];
        else if (first >= u'a' && first <= u'z')
            first = static_cast<char16_t>(first - 32);
        // One bit per ASCII character: "S" is 83, so word 1, bit 19. The case folding must agree
        // with Name, or ExpandUserFunctions would skip calls of that function.
        if (first < 128)
            asciiStarts_[first / 64] |= std::uint64_t{1} << (first % 64);
        else
            otherStarts_ = true;
    }
    // A count beyond the table makes every lookup run past its end.
    if (count_ > known_) {
        // Letting all characters pass the quick test makes ExpandUserFunctions go on to Name,
        // which throws once the search gets past the existing entries.
        otherStarts_ = true;
        asciiStarts_[0] = asciiStarts_[1] = ~std::uint64_t{0};
    }
}

void NameList::BuildNames() const {
    names_.assign(static_cast<std::size_t>(known_) * 3, u' ');
    lengths_.resize(static_cast<std::size_t>(known_));
    for (int i = 1; i <= known_; ++i) {
        const std::u16string_view head =
            std::u16string_view(table_[static_cast<std::size_t>(i)]).substr(0, 3);
        // Each name has a fixed slot of three characters, so entry 2 starts at index 3; the
        // recorded length hides the padding of a short entry.
        char16_t *name = names_.data() + static_cast<std::size_t>(i - 1) * 3;
        bool ascii = true;
        for (std::size_t k = 0; k < head.size(); ++k) {
            const char16_t c = head[k];
            ascii = ascii && c < 0x80;
            name[k] = c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c;
        }
        if (!ascii) {
            // The copy relies on upper-casing keeping the number of characters; a longer result
            // would run into the next slot.
            const std::u16string upper = runtime::UpperCase(head);
            std::copy(upper.begin(), upper.end(), name);
        }
        lengths_[static_cast<std::size_t>(i - 1)] = static_cast<std::uint8_t>(head.size());
    }
    namesBuilt_ = true;
}

const std::u16string &NameList::Entry(int i) const {
    // The limit is the table's size, not the count, and element 0 is refused because it holds the
    // count.
    if (i < 1 || static_cast<std::size_t>(i) >= table_.size())
        ThrowSubscriptOutOfRange();
    return table_[static_cast<std::size_t>(i)];
}

std::u16string_view NameList::Name(int i) const {
    if (i < 1 || i > known_)
        ThrowSubscriptOutOfRange();
    if (!namesBuilt_)
        BuildNames();
    const std::size_t k = static_cast<std::size_t>(i - 1);
    return std::u16string_view(names_).substr(k * 3, lengths_[k]);
}

std::u16string_view NameList::Text() const {
    if (!built_) {
        if (count_ > known_)
            ThrowSubscriptOutOfRange();
        text_.assign(KeywordList);
        for (int i = 1; i <= known_; ++i) {
            text_ += Name(i);
            text_ += u',';
        }
        // Set last, so a call that throws leaves the list unbuilt and the next call fails the same
        // way.
        built_ = true;
    }
    return text_;
}

bool NameList::Contains(std::u16string_view probe) const {
    return Text().find(probe) != std::u16string_view::npos;
}

bool IsConstantAt(std::u16string_view text, int p, int length, const NameList &names) {
    // The window starts four back, leaving one character between name and constant: in "SIN(PI)"
    // PI is at 5 and the window at 1 reads "SIN".
    return NameOrOperatorBefore(text, p, p - 4, p > 4, names) && AfterProbe(text, p, length).In(kOperatorSet);
}

bool IsFunctionAt(std::u16string_view text, int p, int length, const NameList &names) {
    return NameOrOperatorBefore(text, p, p - 3, p > 3, names) &&
           AfterProbe(text, p, length).In(kFunctionFollowerSet);
}

bool IsHexFunctionAt(std::u16string_view text, int p, int length, const NameList &names) {
    return NameOrOperatorBefore(text, p, p - 3, p > 3, names) &&
           AfterProbe(text, p, length).In(kHexFollowerSet);
}

bool IsOperatorAt(std::u16string_view text, int p, int length) {
    if (length == 1) {
        // The probes of the first and the last position are "+,", in no number set.
        const auto size = static_cast<int>(text.size());
        // In "2*-3" the "*" passes, while the "-" fails because "*" stands before it, so it
        // remains a sign. A ")" on the left fails too.
        return p > 1 && p < size && InNumberSet(text[static_cast<std::size_t>(p - 2)]) &&
               InNumberSet(text[static_cast<std::size_t>(p)]);
    }
    return BeforeProbe(text, p).In(kNumberSet) && AfterProbe(text, p, length).In(kNumberSet);
}

// "1,234'567" becomes "1234567". List arguments need their commas to separate the items, so this
// suits single numbers.
std::u16string StripGroupSeparators(std::u16string_view text) {
    std::u16string result;
    result.reserve(text.size());
    for (char16_t c : text)
        if (c != u',' && c != u'\'' && c != u' ')
            result += c;
    return result;
}

} // namespace 计算
