/*
 * Turns text or a number into lower-case hexadecimal digits of its MD5 digest, with a mode
 * choosing which parts appear and in what order. Numbers are first written as text and join the
 * string path, where the text becomes ANSI bytes, Digest hashes them, and WordAt and WordHex turn
 * the chosen four-byte words into digits. The result therefore depends on the code page for
 * characters outside ASCII.
 */
#include "password/md5.h"

#include "platform/crypt/crypt.h"
#include "runtime/codepage.h"
#include "runtime/vb_runtime.h"

#include <array>

namespace 加密算法 {

namespace crypt = platform::crypt;

namespace {

// The 16 digest bytes of the bytes; all zero when the digest layer fails (it does not for MD5).
std::array<std::uint8_t, 16> Digest(std::string_view bytes) {
    std::array<std::uint8_t, 16> value{};
    crypt::HCRYPTPROV provider;
    if (!crypt::CryptAcquireContextA(provider, crypt::PROV_RSA_FULL, crypt::CRYPT_VERIFYCONTEXT))
        return value;
    crypt::HCRYPTHASH hash;
    if (crypt::CryptCreateHash(provider, crypt::CALG_MD5, hash)) {
        crypt::DWORD size = static_cast<crypt::DWORD>(value.size());
        // A failed step may leave part of the buffer written, so it is cleared again; the hash and
        // provider are released either way.
        if (!crypt::CryptHashData(hash, bytes) ||
            !crypt::CryptGetHashParam(hash, crypt::HP_HASHVAL, value.data(), size))
            value.fill(0);
        crypt::CryptDestroyHash(hash);
    }
    crypt::CryptReleaseContext(provider, 0);
    return value;
}

std::uint32_t WordAt(const std::array<std::uint8_t, 16> &d, int index) {
    const int at = 4 * index;
    return static_cast<std::uint32_t>(d[at]) | static_cast<std::uint32_t>(d[at + 1]) << 8 |
           static_cast<std::uint32_t>(d[at + 2]) << 16 | static_cast<std::uint32_t>(d[at + 3]) << 24;
}

} // namespace

// Lowest byte first, which undoes WordAt: digest bytes 01 02 03 04 form 0x04030201 and print as
// 01020304.
std::u16string WordHex(std::uint32_t word) {
    static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    std::u16string out;
    for (int i = 0; i < 4; ++i) {
        const unsigned byte = (word >> (8 * i)) & 0xFF;
        out += kDigits[byte >> 4];
        out += kDigits[byte & 0xF];
    }
    return out;
}

std::u16string MD5Hex(std::u16string_view message, std::int32_t mode) {
    // The words of each mode as indices of A, B, C, D; -1 ends a list.
    static constexpr int kOrders[8][5] = {{1, 2, -1}, {0, 1, 2, 3, -1}, {0, 2, -1},       {1, 3, -1},
                                          {3, 0, -1}, {3, 2, 1, 0, -1}, {2, 1, 0, 3, -1}, {1, 3, 0, 2, -1}};
    // Modes outside 1 to 8 give an empty string and keep the table index in range.
    if (mode < 1 || mode > 8)
        return std::u16string();
    const auto digest = Digest(runtime::ToAnsi(message));
    std::u16string out;
    // Mode 1 takes words 1 and 2, digest bytes 4 to 11, for 16 digits; mode 2 gives all 32 in
    // digest order.
    for (const int *w = kOrders[mode - 1]; *w >= 0; ++w)
        out += WordHex(WordAt(digest, *w));
    for (char16_t &c : out)
        if (c >= u'A' && c <= u'F')
            c = static_cast<char16_t>(c - u'A' + u'a');
    return out;
}

// The number 5 is hashed as the text "5", not as its four bytes in memory.
std::u16string MD5Hex(std::int32_t message, std::int32_t mode) {
    return MD5Hex(runtime::FromAscii(std::to_string(message)), mode);
}

std::u16string MD5Hex(float message, std::int32_t mode) {
    return MD5Hex(runtime::SingleToText(message), mode);
}

std::u16string MD5Hex(double message, std::int32_t mode) {
    return MD5Hex(runtime::DoubleToText(message), mode);
}

} // namespace 加密算法
