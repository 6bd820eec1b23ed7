// Message digests for the calculator, in the manner of the system's cryptography calls: a
// provider context, hash objects made in it, data added to a hash, and the hash value read back.
// The digest itself is computed by Qt's QCryptographicHash.
//
// - Handles are small ids; 0 is the null handle. A call on a null, bad or already destroyed
//   handle fails (FALSE) and changes nothing.
// - Only MD5 (CALG_MD5) is offered: the password dialog's digest. Another algorithm id fails.
// - Reading the hash value (HP_HASHVAL) finishes the hash: adding data afterwards fails, and
//   reading it again gives the same value.
// - The calls may be made from any thread; the handle table is guarded.
#pragma once

#include <cstdint>
#include <string_view>

namespace platform::crypt {

using BOOL = int;
using DWORD = std::uint32_t;
inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;

struct HCRYPTPROV {
    std::int32_t id = 0;
    constexpr HCRYPTPROV() = default;
    constexpr explicit HCRYPTPROV(std::int32_t v) : id(v) {}
    constexpr explicit operator bool() const { return id != 0; }
};
struct HCRYPTHASH {
    std::int32_t id = 0;
    constexpr HCRYPTHASH() = default;
    constexpr explicit HCRYPTHASH(std::int32_t v) : id(v) {}
    constexpr explicit operator bool() const { return id != 0; }
};

// Provider types and context flags (kept and checked; the one provider serves them all).
inline constexpr DWORD PROV_RSA_FULL = 1;
inline constexpr DWORD CRYPT_VERIFYCONTEXT = 0xF0000000u;
// Algorithm ids.
inline constexpr DWORD CALG_MD5 = 0x00008003u;
// Hash parameters.
inline constexpr DWORD HP_ALGID = 0x0001;
inline constexpr DWORD HP_HASHVAL = 0x0002;
inline constexpr DWORD HP_HASHSIZE = 0x0004;

// A provider context of the given type (PROV_RSA_FULL; other types fail). The flags are
// accepted as given: no key container is ever made or opened.
BOOL CryptAcquireContextA(HCRYPTPROV &provider, DWORD providerType, DWORD flags);
// Releases the context; hashes made in it stay usable until they are destroyed.
BOOL CryptReleaseContext(HCRYPTPROV provider, DWORD flags);

// A new, empty hash object of the algorithm in the provider's context.
BOOL CryptCreateHash(HCRYPTPROV provider, DWORD algorithm, HCRYPTHASH &hash);
// Adds bytes to the hash; fails once the value has been read.
BOOL CryptHashData(HCRYPTHASH hash, std::string_view bytes);
// HP_HASHVAL: the digest bytes (16 for MD5); HP_HASHSIZE: the digest size as a DWORD in 4 bytes;
// HP_ALGID: the algorithm id in 4 bytes. With a null buffer only size is set; a buffer smaller
// than the value fails with size set to the size needed.
BOOL CryptGetHashParam(HCRYPTHASH hash, DWORD param, std::uint8_t *buffer, DWORD &size);
BOOL CryptDestroyHash(HCRYPTHASH hash);

} // namespace platform::crypt
