// The digest layer: contexts, hash objects and the hash value, with the handle rules.
#include "platform/crypt/crypt.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace c = platform::crypt;

namespace {

// Takes the digest layer through its call order: acquire a context, create a hash in it, add data,
// read the value, then destroy the hash and release the context. The fixture holds one context per
// test, and the handle test acquires its own because it needs to see acquiring and releasing fail.
// Digests are compared as lowercase hex with the high half of a byte first, so 0xF9 becomes "f9".
std::string Hex(const std::uint8_t *bytes, std::size_t n) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < n; ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 0xF];
    }
    return out;
}

class CryptTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(c::CryptAcquireContextA(prov, c::PROV_RSA_FULL, c::CRYPT_VERIFYCONTEXT));
    }
    void TearDown() override { c::CryptReleaseContext(prov, 0); }
    c::HCRYPTPROV prov;
};

TEST_F(CryptTest, DataAddedInPiecesGivesTheDigestOfTheWhole) {
    c::HCRYPTHASH h;
    ASSERT_TRUE(c::CryptCreateHash(prov, c::CALG_MD5, h));
    EXPECT_TRUE(c::CryptHashData(h, "message "));
    // An empty piece must succeed and leave the digest as that of "message digest".
    EXPECT_TRUE(c::CryptHashData(h, ""));
    EXPECT_TRUE(c::CryptHashData(h, "digest"));
    std::array<std::uint8_t, 16> value{};
    c::DWORD size = 16;
    ASSERT_TRUE(c::CryptGetHashParam(h, c::HP_HASHVAL, value.data(), size));
    EXPECT_EQ(size, 16u);
    EXPECT_EQ(Hex(value.data(), 16), "f96b697d7cb7938d525a2f31aaf161d0");
    EXPECT_TRUE(c::CryptDestroyHash(h));
}

TEST_F(CryptTest, ReadingTheValueFinishesTheHash) {
    c::HCRYPTHASH h;
    ASSERT_TRUE(c::CryptCreateHash(prov, c::CALG_MD5, h));
    ASSERT_TRUE(c::CryptHashData(h, "abc"));
    std::array<std::uint8_t, 16> first{}, second{};
    c::DWORD size = 16;
    ASSERT_TRUE(c::CryptGetHashParam(h, c::HP_HASHVAL, first.data(), size));
    // Once the value is read, the hash takes no more data, though the same value can still be read
    // again.
    EXPECT_FALSE(c::CryptHashData(h, "more"));
    size = 16;
    ASSERT_TRUE(c::CryptGetHashParam(h, c::HP_HASHVAL, second.data(), size));
    EXPECT_EQ(first, second);
    EXPECT_EQ(Hex(first.data(), 16), "900150983cd24fb0d6963f7d28e17f72");
    c::CryptDestroyHash(h);
}

TEST_F(CryptTest, SizesAndParameters) {
    c::HCRYPTHASH h;
    ASSERT_TRUE(c::CryptCreateHash(prov, c::CALG_MD5, h));
    c::DWORD size = 0;
    // A null buffer asks for the length alone and does not finish the hash, since data is still
    // accepted below.
    EXPECT_TRUE(c::CryptGetHashParam(h, c::HP_HASHVAL, nullptr, size));
    EXPECT_EQ(size, 16u);
    std::array<std::uint8_t, 16> value{};
    size = 8; // too small: fails and says what is needed
    EXPECT_FALSE(c::CryptGetHashParam(h, c::HP_HASHVAL, value.data(), size));
    EXPECT_EQ(size, 16u);
    // the short buffer did not finish the hash
    EXPECT_TRUE(c::CryptHashData(h, "a"));
    std::uint8_t word[4] = {};
    size = 4;
    ASSERT_TRUE(c::CryptGetHashParam(h, c::HP_HASHSIZE, word, size));
    EXPECT_EQ(word[0], 16);
    size = 4;
    ASSERT_TRUE(c::CryptGetHashParam(h, c::HP_ALGID, word, size));
    // The number arrives low byte first: 0x03 | 0x80 << 8 is 0x8003. The shift binds before the
    // OR.
    EXPECT_EQ(word[0] | word[1] << 8, 0x8003);
    size = 4;
    EXPECT_FALSE(c::CryptGetHashParam(h, 0x99, word, size));
    c::CryptDestroyHash(h);
}

TEST(CryptHandles, BadHandlesAndAlgorithmsFail) {
    c::HCRYPTPROV prov;
    // A refused provider type must also leave the handle empty, so that callers can test the
    // handle itself.
    EXPECT_FALSE(c::CryptAcquireContextA(prov, 24, 0));
    EXPECT_FALSE(prov);
    ASSERT_TRUE(c::CryptAcquireContextA(prov, c::PROV_RSA_FULL, 0));
    c::HCRYPTHASH h;
    EXPECT_FALSE(c::CryptCreateHash(prov, 0x8004 /* SHA-1 */, h));
    EXPECT_FALSE(h);
    EXPECT_FALSE(c::CryptCreateHash(c::HCRYPTPROV(), c::CALG_MD5, h));
    ASSERT_TRUE(c::CryptCreateHash(prov, c::CALG_MD5, h));
    // a provider's handle is no hash, and a destroyed hash is gone
    EXPECT_FALSE(c::CryptHashData(c::HCRYPTHASH(prov.id), "x"));
    EXPECT_TRUE(c::CryptDestroyHash(h));
    EXPECT_FALSE(c::CryptHashData(h, "x"));
    // Destroying twice must report failure, as must releasing the context twice below.
    EXPECT_FALSE(c::CryptDestroyHash(h));
    EXPECT_TRUE(c::CryptReleaseContext(prov, 0));
    EXPECT_FALSE(c::CryptReleaseContext(prov, 0));
    EXPECT_FALSE(c::CryptCreateHash(prov, c::CALG_MD5, h));
}

} // namespace
