#include "app/model/readout.h"

#include <charconv>
#include <cmath>
#include <string>

#include "runtime/vb_runtime.h"

namespace app {

namespace {

constexpr std::u16string_view kUnits = u"角元拾佰仟万拾佰仟亿拾佰仟";
constexpr std::u16string_view kDigits = u"壹贰叁肆伍陆柒捌玖";
constexpr std::u16string_view kTipPrefix = u"              读数：";

// The value in whole cents as decimal digits without leading zeros ("0" for nothing). The value
// is first written with 15 significant digits, as the runtime writes a number, so that 0.285 is
// taken as the 0.285 it shows and gives 29 cents; a half cent goes upwards.
std::string CentsText(double value) {
    char buffer[400];
    if (value >= 1e15) {
        auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 0).ptr;
        return std::string(buffer, end) + "00";
    }
    auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15).ptr;
    std::string text(buffer, end);
    if (text.find('e') != std::string::npos)
        return "0"; // below 1E-04: less than half a cent
    std::string whole = text, fraction;
    if (auto point = text.find('.'); point != std::string::npos) {
        whole = text.substr(0, point);
        fraction = text.substr(point + 1);
    }
    fraction.resize(3, '0');
    std::string cents = whole + fraction.substr(0, 2);
    if (fraction[2] >= '5') {
        std::size_t k = cents.size();
        while (k > 0 && cents[k - 1] == '9')
            cents[--k] = '0';
        if (k == 0)
            cents.insert(cents.begin(), '1');
        else
            ++cents[k - 1];
    }
    std::size_t first = cents.find_first_not_of('0');
    return first == std::string::npos ? "0" : cents.substr(first);
}

// The word file of a digit character '0'..'9'.
std::u16string DigitFile(char16_t digit) {
    static constexpr std::u16string_view names[] = {u"零", u"一", u"二", u"三", u"四",
                                                    u"五", u"六", u"七", u"八", u"九"};
    return std::u16string(names[digit - u'0']) + u".wav";
}

// The word file of a character of the capitals, empty for the silent ones (元, 正, 角, 分).
std::u16string CapitalFile(char16_t ch) {
    if (ch == u'零')
        return DigitFile(u'0');
    if (auto k = kDigits.find(ch); k != std::u16string_view::npos)
        return DigitFile(static_cast<char16_t>(u'1' + k));
    switch (ch) {
    case u'拾':
        return u"十.wav";
    case u'佰':
        return u"百.wav";
    case u'仟':
        return u"千.wav";
    case u'万':
        return u"万.wav";
    case u'亿':
        return u"亿.wav";
    default:
        return {};
    }
}

bool IsDigit(char16_t ch) {
    return ch >= u'0' && ch <= u'9';
}

} // namespace

std::optional<std::u16string> AmountToCapitals(double value) {
    if (!(value >= 0) || !std::isfinite(value))
        return std::nullopt;
    std::string s = CentsText(value);

    std::u16string reading;
    char last = s.back();
    s.pop_back();
    if (last != '0') {
        reading = kDigits[last - '1'];
        reading += u"分";
    } else {
        reading = u"正";
    }

    // The digit at unit position p (1 = 角, 2 = 元, ...), 0 beyond the number.
    auto digitAt = [&s](std::size_t p) { return p <= s.size() ? s[s.size() - p] - '0' : 0; };
    auto unitAt = [](std::size_t p) {
        return p >= 1 && p <= kUnits.size() ? std::u16string(1, kUnits[p - 1]) : std::u16string();
    };
    // 万 stands in a run of zeros only when its group of four digits holds something.
    auto tenThousandsGroupUsed = [&digitAt] {
        for (std::size_t p = 6; p <= 9; ++p)
            if (digitAt(p) != 0)
                return true;
        return false;
    };

    std::size_t i = 1;
    while (i <= s.size()) {
        int d = digitAt(i);
        if (d == 0) {
            reading.insert(0, u"零");
            do {
                if (i == 2 || i == 10 || (i == 6 && tenThousandsGroupUsed()))
                    reading.insert(0, unitAt(i));
                ++i;
                d = digitAt(i);
            } while (d == 0 && i <= s.size());
            if (i > s.size())
                break; // cannot happen: the number has no leading zeros
        }
        reading.insert(0, std::u16string(1, kDigits[d - 1]) + unitAt(i));
        ++i;
    }

    if (reading.size() >= 2 && reading.ends_with(u"零正"))
        reading.replace(reading.size() - 2, 2, u"正");
    return reading;
}

std::optional<std::u16string> ReadingTipText(std::u16string_view result) {
    auto capitals = AmountToCapitals(runtime::Val(result));
    if (!capitals)
        return std::nullopt;
    return std::u16string(kTipPrefix) + *capitals;
}

void 语音报数(std::u16string_view text, int decimalPlaces, ReadoutHost &host, bool &stopReadout) {
    std::u16string w;
    for (char16_t ch : text)
        if (ch != u',' && ch != u'\'')
            w += ch;

    std::u16string integerPart = w, fractionPart;
    if (auto point = w.find(u'.'); point != std::u16string::npos) {
        integerPart = w.substr(0, point);
        fractionPart = w.substr(point + 1);
    }
    if (fractionPart.size() >= 5)
        fractionPart.resize(4);

    if (auto tip = ReadingTipText(text))
        host.ShowTip(*tip);

    host.PlayWordSync(u"等于.wav");
    if (integerPart.starts_with(u'-')) {
        host.PlayWordSync(u"负.wav");
        integerPart.erase(0, 1);
    }

    stopReadout = false;
    // Speaks the characters one by one, handling messages after each; false when stopped.
    auto speak = [&](std::u16string_view characters, auto fileOf) {
        for (char16_t ch : characters) {
            std::u16string file = fileOf(ch);
            if (!file.empty())
                host.PlayWordSync(file);
            host.PumpMessages();
            if (stopReadout)
                return false;
        }
        return true;
    };
    auto digitOnly = [](char16_t ch) { return IsDigit(ch) ? DigitFile(ch) : std::u16string(); };

    bool going = true;
    if (integerPart.size() < 13) {
        if (auto capitals = AmountToCapitals(runtime::Val(integerPart)))
            going = speak(*capitals, CapitalFile);
    } else {
        going = speak(integerPart, digitOnly);
    }
    if (!going)
        return;

    std::size_t n = decimalPlaces > 0 ? std::min<std::size_t>(fractionPart.size(), decimalPlaces) : 0;
    if (n >= 1) {
        host.PlayWordSync(u"点.wav");
        speak(std::u16string_view(fractionPart).substr(0, n), digitOnly);
    }
}

} // namespace app
