#include "evaluator/list_functions.h"

#include "evaluator/decimal_text.h"
#include "evaluator/failure.h"
#include "runtime/vb_runtime.h"

#include <cmath>
#include <cstdint>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

namespace 计算 {
namespace {

namespace vb = runtime;

// Item counts are 16-bit.
constexpr std::size_t kMaxItems = 32767;

// The items between the commas; the text after the last comma is the last item, also when it
// is empty. More than 32767 items fail with "overflow".
std::vector<std::u16string> SplitItems(const std::u16string &text) {
    std::vector<std::u16string> items;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(u',', start);
        if (items.size() == kMaxItems)
            ThrowOverflow();
        if (comma == std::u16string::npos) {
            items.push_back(text.substr(start));
            return items;
        }
        items.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
}

// A number rounded to a 32-bit whole number, halves to even; beyond the range: "overflow".
std::int32_t ToWhole(double value) {
    if (!std::isfinite(value))
        ThrowOverflow();
    const double whole = vb::RoundHalfEven(value);
    if (whole < -2147483648.0 || whole > 2147483647.0)
        ThrowOverflow();
    return static_cast<std::int32_t>(whole);
}

// Every item but the last reads as its leading number (0 when it has none); the last item is
// converted as a whole text and fails with "type mismatch" when it is no number.
std::vector<std::int32_t> WholeItems(const std::vector<std::u16string> &items) {
    std::vector<std::int32_t> values;
    values.reserve(items.size());
    for (std::size_t i = 0; i + 1 < items.size(); ++i)
        values.push_back(ToWhole(vb::Val(items[i])));
    const std::optional<double> last = vb::ToDouble(items.back());
    if (!last)
        ThrowTypeMismatch();
    values.push_back(ToWhole(*last));
    return values;
}

// The common factor search of MXS and MIS. Dividing out, round by round, the smallest number
// above 1 that divides every item takes out exactly the prime factors of the items' greatest
// common divisor g, and leaves every item divided by g. So the product of the common factors
// is g, and what remains of item i is item i / g: both are computed from g directly.
struct FactorSearch {
    std::int64_t commonProduct;
    std::vector<std::int64_t> remaining;
};

FactorSearch SearchFactors(const std::vector<std::int32_t> &values) {
    std::int64_t g = 0;
    for (std::int32_t v : values)
        g = std::gcd(g, static_cast<std::int64_t>(v));
    FactorSearch result{g, {}};
    result.remaining.reserve(values.size());
    for (std::int32_t v : values)
        result.remaining.push_back(v / g);
    return result;
}

std::u16string Decimal(std::int64_t v) {
    const std::string s = std::to_string(v);
    return std::u16string(s.begin(), s.end());
}

// Shared frame of MXS and MIS: null for the parameter error, that is fewer than two items or
// an item below 1 (the factor search needs items of at least 1).
std::optional<FactorSearch> SearchItems(const std::u16string &text) {
    const std::vector<std::u16string> items = SplitItems(text);
    if (items.size() < 2)
        return std::nullopt;
    const std::vector<std::int32_t> values = WholeItems(items);
    for (std::int32_t v : values)
        if (v < 1)
            return std::nullopt;
    return SearchFactors(values);
}

} // namespace

std::u16string AverageOf(const std::u16string &text) {
    try {
        const std::vector<std::u16string> items = SplitItems(text);
        if (items.size() < 2)
            return u"Pjs 参数错误";
        std::u16string sum;
        for (const std::u16string &item : items)
            sum = AddDecimal(sum, item);
        return DivideDecimal(sum, Decimal(static_cast<std::int64_t>(items.size())));
    } catch (const RuntimeFailure &failure) {
        return u"Pjs 错误" + failure.message();
    }
}

std::u16string GreatestCommonDivisor(const std::u16string &text) {
    try {
        const std::optional<FactorSearch> search = SearchItems(text);
        if (!search)
            return u"Mxs 参数错误";
        return Decimal(search->commonProduct);
    } catch (const RuntimeFailure &failure) {
        return u"Mxs 错误" + failure.message();
    }
}

std::u16string LeastCommonMultiple(const std::u16string &text) {
    try {
        const std::optional<FactorSearch> search = SearchItems(text);
        if (!search)
            return u"Mis 参数错误";
        // Every factor is at least 1, so the running product only grows: it leaves the 32-bit
        // range exactly when the whole product does.
        std::int64_t product = search->commonProduct;
        for (std::int64_t r : search->remaining) {
            product *= r;
            if (product > 2147483647)
                ThrowOverflow();
        }
        return Decimal(product);
    } catch (const RuntimeFailure &failure) {
        return u"Mis 错误" + failure.message();
    }
}

} // namespace 计算
