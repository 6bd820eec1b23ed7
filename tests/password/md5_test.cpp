// 加密算法: MD5Hex against the RFC 1321 test suite, its output orders and the number forms;
// texts with Chinese characters digest their code page 936 bytes, so no two of them share a
// digest.
#include "password/md5.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using 加密算法::MD5Hex;
using 加密算法::WordHex;

std::string A(const std::u16string &s) {
    return std::string(s.begin(), s.end()); // the digests are ASCII
}

struct Case {
    const char16_t *text;
    const char *digest;
};

TEST(MD5Hex, RfcTestSuite) {
    const Case cases[] = {
        {u"", "d41d8cd98f00b204e9800998ecf8427e"},
        {u"a", "0cc175b9c0f1b6a831c399e269772661"},
        {u"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {u"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {u"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {u"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(A(MD5Hex(c.text, 2)), c.digest) << A(c.text);
}

TEST(MD5Hex, LengthsAroundTheBlockBoundary) {
    // 55 characters still fit one block with the padding and the length; 56 need two
    EXPECT_EQ(A(MD5Hex(std::u16string(55, u'a'), 2)), "ef1772b6dff9a122358552954ad0df65");
    EXPECT_EQ(A(MD5Hex(std::u16string(56, u'a'), 2)), "3b0c8ac703f828b04c6c197006d17218");
}

TEST(MD5Hex, OutputOrders) {
    // "abc": A 90015098, B 3cd24fb0, C d6963f7d, D 28e17f72
    const char *orders[] = {
        "",                                 // 0
        "3cd24fb0d6963f7d",                 // 1: B C
        "900150983cd24fb0d6963f7d28e17f72", // 2: A B C D
        "90015098d6963f7d",                 // 3: A C
        "3cd24fb028e17f72",                 // 4: B D
        "28e17f7290015098",                 // 5: D A
        "28e17f72d6963f7d3cd24fb090015098", // 6: D C B A
        "d6963f7d3cd24fb09001509828e17f72", // 7: C B A D
        "3cd24fb028e17f7290015098d6963f7d", // 8: B D A C
        "",                                 // 9
    };
    for (int mode = 0; mode <= 9; ++mode)
        EXPECT_EQ(A(MD5Hex(u"abc", mode)), orders[mode]) << "mode " << mode;
    EXPECT_EQ(MD5Hex(u"abc", -1), u"");
    // mode 1 is the middle of mode 2
    EXPECT_EQ(MD5Hex(u"message digest", 1), MD5Hex(u"message digest", 2).substr(8, 16));
}

TEST(MD5Hex, NumbersCountAsTheirDecimalText) {
    EXPECT_EQ(MD5Hex(5, 2), MD5Hex(u"5", 2));
    EXPECT_EQ(A(MD5Hex(19, 2)), "1f0e3dad99908345f7439f8ffabdffc4");
    EXPECT_EQ(A(MD5Hex(0.25f, 2)), "70da82175ec8a195a3d8b0fa8f69681d");
    EXPECT_EQ(MD5Hex(1.5, 2), MD5Hex(u"1.5", 2));
    EXPECT_EQ(MD5Hex(7.0, 2), MD5Hex(u"7", 2));
    EXPECT_EQ(MD5Hex(-3, 2), MD5Hex(u"-3", 2));
}

TEST(MD5Hex, ChineseTextsDigestTheirCodePageBytes) {
    // each Chinese character is its two bytes in code page 936 ("中" D6 D0, "文" CE C4)
    const Case cases[] = {
        {u"中文", "bcce109775e8e1972e9f5fcda3e12895"},
        {u"中B", "4cfd60344afad32f0f967a8de1d5da95"},
        {u"中a12", "0cb2e560809535da3dce3aafa94313ae"},
        {u"中a99", "9a63405e142fce73c9f8fce8ebab658a"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(A(MD5Hex(c.text, 2)), c.digest);
    // texts that a packing of one byte per character would have confused
    EXPECT_NE(MD5Hex(u"中a12", 2), MD5Hex(u"中a99", 2));
    EXPECT_NE(MD5Hex(u"中文", 2), MD5Hex(u"中B", 2));
    EXPECT_NE(MD5Hex(u"中文", 6), MD5Hex(u"中B", 6));
}

TEST(WordHex, BytesFromTheLeastSignificant) {
    EXPECT_EQ(WordHex(0x01234567u), u"67452301");
    EXPECT_EQ(WordHex(0xABCDEF00u), u"00EFCDAB");
    EXPECT_EQ(WordHex(0), u"00000000");
    EXPECT_EQ(WordHex(0xFFFFFFFFu), u"FFFFFFFF");
}

} // namespace
