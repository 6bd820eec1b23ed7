/*
 * Stores control properties as typed values and converts them when they are read. Each
 * ReadProperty overload looks its key up through Find, takes the stored value if it fits the
 * default's type or converts to it, and otherwise returns the default, so a read reports no
 * failure. Numbers and Booleans go through one shared conversion; texts and pictures are returned
 * only as what they are. Lookups and writes share the map's case-blind key order.
 */
#include "platform/forms/property_bag.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace platform::forms {

namespace {
// Folds A to Z only, so keys that differ in the case of an accented letter are different keys.
char16_t Fold(char16_t c) {
    return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
}

// A Boolean true counts as -1, not 1. Texts and pictures give no value.
template <typename T> std::optional<T> Numeric(const PropertyValue &v) {
    if (auto b = std::get_if<bool>(&v))
        return static_cast<T>(*b ? -1 : 0);
    if (auto i = std::get_if<std::int32_t>(&v))
        return static_cast<T>(*i);
    if (auto d = std::get_if<double>(&v))
        return static_cast<T>(*d);
    return std::nullopt;
}
} // namespace

bool PropertyBag::NoCase::operator()(const std::u16string &a, const std::u16string &b) const {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t x = Fold(a[i]), y = Fold(b[i]);
        if (x != y)
            return x < y;
    }
    // With an equal common part the shorter key comes first: "Top" before "TopIndex".
    return a.size() < b.size();
}

// The pointer leads into the map and is no longer valid once WriteProperty replaces that key.
const PropertyValue *PropertyBag::Find(std::u16string_view key) const {
    auto it = values_.find(std::u16string(key));
    return it == values_.end() ? nullptr : &it->second;
}

bool PropertyBag::Contains(std::u16string_view key) const {
    return Find(key) != nullptr;
}

void PropertyBag::WriteProperty(std::u16string_view key, PropertyValue value) {
    // emplace leaves an existing entry alone, so the old one must go first. The key then also
    // takes its new spelling.
    values_.erase(std::u16string(key));
    values_.emplace(std::u16string(key), std::move(value));
}

bool PropertyBag::ReadProperty(std::u16string_view key, bool defaultValue) const {
    const PropertyValue *v = Find(key);
    if (!v)
        return defaultValue;
    if (auto b = std::get_if<bool>(v))
        return *b;
    // Anything but zero is true, even 0.5.
    if (auto n = Numeric<double>(*v))
        return *n != 0;
    return defaultValue;
}

std::int32_t PropertyBag::ReadProperty(std::u16string_view key, std::int32_t defaultValue) const {
    const PropertyValue *v = Find(key);
    if (!v)
        return defaultValue;
    // Handled before Numeric, which would cut the fraction off. In the default rounding mode
    // halves go to the even number: 2.5 gives 2, 3.5 gives 4.
    if (auto d = std::get_if<double>(v))
        return static_cast<std::int32_t>(std::nearbyint(*d));
    if (auto n = Numeric<std::int32_t>(*v))
        return *n;
    return defaultValue;
}

double PropertyBag::ReadProperty(std::u16string_view key, double defaultValue) const {
    const PropertyValue *v = Find(key);
    if (!v)
        return defaultValue;
    if (auto n = Numeric<double>(*v))
        return *n;
    return defaultValue;
}

std::u16string PropertyBag::ReadProperty(std::u16string_view key, std::u16string_view defaultValue) const {
    const PropertyValue *v = Find(key);
    if (v)
        if (auto s = std::get_if<std::u16string>(v))
            return *s;
    return std::u16string(defaultValue);
}

// Without this overload a literal default would pick the bool version, since a pointer converts to
// bool before it converts to a string view. The pointer must not be null.
std::u16string PropertyBag::ReadProperty(std::u16string_view key, const char16_t *defaultValue) const {
    return ReadProperty(key, std::u16string_view(defaultValue));
}

gdi::Picture PropertyBag::ReadProperty(std::u16string_view key, const gdi::Picture &defaultValue) const {
    const PropertyValue *v = Find(key);
    if (v)
        if (auto p = std::get_if<gdi::Picture>(v))
            return *p;
    return defaultValue;
}

} // namespace platform::forms
