/*
 * Converts text between UTF-16, GBK bytes and UTF-8. The GBK directions go through iconv, with one
 * descriptor per thread and direction opened on first use, and UTF-16 crosses that boundary as
 * little-endian bytes. Text is handed to iconv one character at a time, so a failure costs only
 * that character, and ASCII in running text is copied without it. The UTF-8 directions are plain
 * bit arithmetic and report no failure: malformed input turns into U+FFFD.
 */
#include "runtime/codepage.h"

#include <cerrno>
#include <iconv.h>
#include <stdexcept>

namespace runtime {

namespace {

// One conversion descriptor per direction and thread; iconv descriptors carry state and must
// not be shared between threads. The names are fixed, so the process locale plays no part.
class Converter {
  public:
    // iconv_open signals failure with -1 cast to a pointer, not with null. When the constructor
    // throws, the thread_local holding it stays uninitialised, so the next call tries to open it
    // again.
    Converter(const char *to, const char *from) : cd_(iconv_open(to, from)) {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error("code page 936 conversion is not available");
    }
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;

    // Converts the whole input in one go; false when the input holds a sequence that has no
    // form in the target (nothing of it is then appended to out).
    bool Convert(const char *in, std::size_t inLength, std::string &out) {
        // Returns the descriptor to its initial state, because it is reused and an earlier call
        // may have stopped in the middle of a sequence.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char buffer[256];
        char *inPtr = const_cast<char *>(in);
        std::size_t inLeft = inLength;
        std::string converted;
        while (inLeft > 0) {
            char *outPtr = buffer;
            std::size_t outLeft = sizeof buffer;
            std::size_t rc = iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft);
            converted.append(buffer, static_cast<std::size_t>(outPtr - buffer));
            // E2BIG only says that the 256-byte buffer is full: what it held is already appended
            // and the loop goes on with the rest. An invalid or cut-off sequence ends the call
            // with out untouched.
            if (rc == static_cast<std::size_t>(-1) && errno != E2BIG)
                return false;
        }
        char *outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        // A call without input makes iconv write out whatever it still holds back for the end of
        // the text.
        iconv(cd_, nullptr, nullptr, &outPtr, &outLeft);
        converted.append(buffer, static_cast<std::size_t>(outPtr - buffer));
        out += converted;
        return true;
    }

  private:
    iconv_t cd_;
};

Converter &ToGbk() {
    // The byte order is part of the name, so iconv adds no byte order mark and Utf16Bytes gives
    // the right order on any host.
    thread_local Converter converter("CP936", "UTF-16LE");
    return converter;
}

Converter &FromGbk() {
    thread_local Converter converter("UTF-16LE", "CP936");
    return converter;
}

// Low byte first, as UTF-16LE wants it: U+554A becomes 4A 55.
std::string Utf16Bytes(std::u16string_view text) {
    std::string bytes;
    bytes.reserve(text.size() * 2);
    for (char16_t ch : text) {
        bytes.push_back(static_cast<char>(ch & 0xFF));
        bytes.push_back(static_cast<char>(ch >> 8));
    }
    return bytes;
}

std::u16string FromUtf16Bytes(const std::string &bytes) {
    std::u16string text;
    text.reserve(bytes.size() / 2);
    // The bound i + 1 drops an odd last byte. The unsigned casts keep bytes from 0x80 up from
    // being sign-extended into the other half of the unit.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                             (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    return text;
}

// The range of first bytes of double-byte characters; 0x80 and 0xFF lie outside and are treated as
// single bytes.
bool IsLeadByte(unsigned char b) {
    return b >= 0x81 && b <= 0xFE;
}

} // namespace

std::string ToAnsi(std::u16string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    // Whole runs of ASCII need no converter; everything else goes character by character so
    // that one unmappable character becomes "?" without losing its neighbours.
    std::size_t i = 0;
    while (i < text.size()) {
        char16_t ch = text[i];
        if (ch < 0x80) {
            out.push_back(static_cast<char>(ch));
            ++i;
            continue;
        }
        // A surrogate pair is converted as one character, so an unmappable one gives a single "?"
        // and not two. An unpaired half goes alone and is refused by the converter.
        std::size_t units = 1;
        if (ch >= 0xD800 && ch <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF)
            units = 2;
        std::string bytes = Utf16Bytes(text.substr(i, units));
        if (!ToGbk().Convert(bytes.data(), bytes.size(), out))
            out.push_back('?');
        i += units;
    }
    return out;
}

std::u16string FromAnsi(std::string_view bytes) {
    std::u16string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        unsigned char b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        }
        // A lead byte that ends the input is tried alone, since there is no second byte to read.
        std::size_t length = IsLeadByte(b) && i + 1 < bytes.size() ? 2 : 1;
        std::string converted;
        if (FromGbk().Convert(bytes.data() + i, length, converted) && !converted.empty()) {
            out += FromUtf16Bytes(converted);
            i += length;
        } else {
            // Only one byte is skipped after a failure, so the second byte gets its own chance:
            // 0x81 0x31 gives "?" and then "1".
            out.push_back(u'?');
            ++i;
        }
    }
    return out;
}

int16_t AnsiCode(char16_t ch) {
    if (ch < 0x80)
        return static_cast<int16_t>(ch);
    // Half of a surrogate pair is no character by itself, so it is answered without asking iconv.
    if (ch >= 0xD800 && ch <= 0xDFFF)
        return 63;
    std::string bytes = Utf16Bytes(std::u16string_view(&ch, 1));
    std::string gbk;
    if (!ToGbk().Convert(bytes.data(), bytes.size(), gbk))
        return 63;
    if (gbk.size() == 1)
        return static_cast<int16_t>(static_cast<unsigned char>(gbk[0]));
    if (gbk.size() == 2) {
        // The lead byte is at least 0x81, which sets the top bit, so a double-byte code is
        // negative and cannot collide with 0..255. For B0 A1 the value is 45217, and 45217 - 65536
        // = -20319.
        unsigned value = (static_cast<unsigned char>(gbk[0]) << 8) | static_cast<unsigned char>(gbk[1]);
        return static_cast<int16_t>(static_cast<uint16_t>(value));
    }
    return 63;
}

std::u16string FromAnsiCode(int code) {
    std::string bytes;
    if (code >= 0 && code <= 0xFF) {
        bytes.push_back(static_cast<char>(code));
    } else if (code >= -0x8000 && code <= 0xFFFF) {
        // The mask makes the signed and unsigned forms of a code equal: -20319 and 45217 both
        // become 0xB0A1.
        unsigned value = static_cast<unsigned>(code) & 0xFFFF;
        bytes.push_back(static_cast<char>(value >> 8));
        bytes.push_back(static_cast<char>(value & 0xFF));
        // Without this test 0x4142 would pass through iconv as the two characters "AB". It also
        // turns away 256 and the other values whose high byte cannot lead.
        if (!IsLeadByte(static_cast<unsigned char>(bytes[0])))
            return {};
    } else {
        return {};
    }
    // Code 0 therefore gives a text of one zero character, not an empty one.
    if (bytes.size() == 1 && static_cast<unsigned char>(bytes[0]) < 0x80)
        return std::u16string(1, static_cast<char16_t>(bytes[0]));
    std::string converted;
    if (!FromGbk().Convert(bytes.data(), bytes.size(), converted))
        return {};
    return FromUtf16Bytes(converted);
}

std::u16string FromUtf8(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    // The bounds test is part of the check, so input that ends inside a sequence looks like a
    // missing continuation byte.
    auto continuation = [&](std::size_t at) {
        return at < utf8.size() && (static_cast<unsigned char>(utf8[at]) & 0xC0) == 0x80;
    };
    while (i < utf8.size()) {
        unsigned char b = static_cast<unsigned char>(utf8[i]);
        char32_t cp;
        std::size_t length;
        // The smallest code point that needs this many bytes. It exposes overlong forms: C0 80
        // decodes to 0, which is below 0x80, and is rejected.
        char32_t minimum;
        if (b < 0x80) {
            cp = b, length = 1, minimum = 0;
        } else if ((b & 0xE0) == 0xC0) {
            cp = b & 0x1F, length = 2, minimum = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            cp = b & 0x0F, length = 3, minimum = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            cp = b & 0x07, length = 4, minimum = 0x10000;
        } else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        bool valid = true;
        for (std::size_t k = 1; k < length; ++k) {
            if (!continuation(i + k)) {
                valid = false;
                // Only the bytes before the offending one are consumed, so that one is decoded
                // afresh: E4 41 gives U+FFFD and then "A".
                length = k;
                break;
            }
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        }
        if (!valid || cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(0xFFFD);
        } else if (cp >= 0x10000) {
            // U+1F600 leaves 0xF600 here; its upper ten bits 0x3D give D83D and its lower ten
            // 0x200 give DE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += length;
    }
    return out;
}

std::string ToUtf8(std::u16string_view text) {
    std::string out;
    // Three bytes per unit is the upper limit, as a surrogate pair needs four bytes for two units.
    out.reserve(text.size() * 3);
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            // The second half of the pair is already used and must not be read again as an
            // unpaired one.
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            // Four, six and six bits: U+4E2D becomes E4 B8 AD.
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

} // namespace runtime
