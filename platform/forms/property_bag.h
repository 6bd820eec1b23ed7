// Persisted control properties. A host form fills a bag in code with the settings it stores for
// a control; the control reads them with its defaults and writes them back. Keys are compared
// without regard to case.
#pragma once

#include "platform/gdi/gdi.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <variant>

namespace platform::forms {

using PropertyValue = std::variant<bool, std::int32_t, double, std::u16string, gdi::Picture>;

class PropertyBag {
  public:
    // The stored value converted to the default's type, or the default when the key is missing
    // or holds a value that does not convert (numbers convert among themselves and to Boolean;
    // a text converts to nothing else).
    bool ReadProperty(std::u16string_view key, bool defaultValue) const;
    std::int32_t ReadProperty(std::u16string_view key, std::int32_t defaultValue) const;
    double ReadProperty(std::u16string_view key, double defaultValue) const;
    std::u16string ReadProperty(std::u16string_view key, std::u16string_view defaultValue) const;
    std::u16string ReadProperty(std::u16string_view key, const char16_t *defaultValue) const;
    gdi::Picture ReadProperty(std::u16string_view key, const gdi::Picture &defaultValue) const;

    // Stores the value under the key (replacing a value stored under any spelling of the key).
    void WriteProperty(std::u16string_view key, PropertyValue value);
    bool Contains(std::u16string_view key) const;
    const PropertyValue *Find(std::u16string_view key) const;
    std::size_t size() const { return values_.size(); }

  private:
    struct NoCase {
        bool operator()(const std::u16string &a, const std::u16string &b) const;
    };
    std::map<std::u16string, PropertyValue, NoCase> values_;
};

// The "changed" marks that a control sets on its persisted properties (the framework asked the
// host to save them).
class PropertyChangeMarks {
  public:
    void Mark(std::u16string_view key) { marks_.insert(std::u16string(key)); }
    bool IsMarked(std::u16string_view key) const { return marks_.count(std::u16string(key)) != 0; }
    void Clear() { marks_.clear(); }
    std::size_t size() const { return marks_.size(); }

  private:
    std::set<std::u16string> marks_;
};

} // namespace platform::forms
