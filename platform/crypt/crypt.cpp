/*
 * Keeps MD5 hash objects and the provider contexts they are made under in one process-wide table,
 * and hands callers integer ids in place of pointers. The usual path is to acquire a provider,
 * create a hash with it, add data in as many pieces as needed and read the digest. The provider is
 * looked up only when a hash is created, so releasing it leaves existing hashes working. A call
 * that reaches the table holds its one mutex until it returns, so work on different hashes also
 * runs one call at a time.
 */
#include "platform/crypt/crypt.h"

#include <QByteArray>
#include <QCryptographicHash>

#include <cstring>
#include <map>
#include <memory>
#include <mutex>

namespace platform::crypt {

namespace {

struct HashObject {
    DWORD algorithm = 0;
    // Open for data until finished is set; from then on the digest is served from value and this
    // object is not asked again.
    std::unique_ptr<QCryptographicHash> hash;
    bool finished = false;
    QByteArray value;
};

struct Table {
    std::mutex lock;
    // Providers and hashes draw from the same counter. It starts at 1 because 0 is the null
    // handle.
    std::int32_t nextId = 1;
    std::map<std::int32_t, DWORD> providers;
    std::map<std::int32_t, HashObject> hashes;
};

Table &Handles() {
    // Built on the first call; the language makes that first construction safe between threads.
    static Table table;
    return table;
}

// Writes a 4-byte value (or only its size) as CryptGetHashParam does.
BOOL PutWord(DWORD word, std::uint8_t *buffer, DWORD &size) {
    const DWORD needed = 4;
    if (!buffer) {
        size = needed;
        return TRUE;
    }
    // With size 2 the call fails, writes nothing to the buffer and leaves size at 4, so the caller
    // can retry.
    if (size < needed) {
        size = needed;
        return FALSE;
    }
    std::memcpy(buffer, &word, needed);
    size = needed;
    return TRUE;
}

} // namespace

BOOL CryptAcquireContextA(HCRYPTPROV &provider, DWORD providerType, DWORD flags) {
    (void)flags;
    // Cleared before any check, so a failed call leaves the caller with a null handle, not an old
    // one.
    provider = HCRYPTPROV();
    if (providerType != PROV_RSA_FULL)
        return FALSE;
    Table &t = Handles();
    std::lock_guard<std::mutex> guard(t.lock);
    const std::int32_t id = t.nextId++;
    t.providers[id] = providerType;
    provider = HCRYPTPROV(id);
    return TRUE;
}

BOOL CryptReleaseContext(HCRYPTPROV provider, DWORD flags) {
    (void)flags;
    Table &t = Handles();
    std::lock_guard<std::mutex> guard(t.lock);
    // erase returns the number of entries removed, so a second release of the same id gives FALSE.
    return t.providers.erase(provider.id) ? TRUE : FALSE;
}

BOOL CryptCreateHash(HCRYPTPROV provider, DWORD algorithm, HCRYPTHASH &hash) {
    hash = HCRYPTHASH();
    if (algorithm != CALG_MD5)
        return FALSE;
    Table &t = Handles();
    std::lock_guard<std::mutex> guard(t.lock);
    if (!t.providers.count(provider.id))
        return FALSE;
    const std::int32_t id = t.nextId++;
    HashObject &object = t.hashes[id];
    object.algorithm = algorithm;
    object.hash = std::make_unique<QCryptographicHash>(QCryptographicHash::Md5);
    hash = HCRYPTHASH(id);
    return TRUE;
}

BOOL CryptHashData(HCRYPTHASH hash, std::string_view bytes) {
    Table &t = Handles();
    std::lock_guard<std::mutex> guard(t.lock);
    auto it = t.hashes.find(hash.id);
    if (it == t.hashes.end() || it->second.finished)
        return FALSE;
    it->second.hash->addData(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    return TRUE;
}

BOOL CryptGetHashParam(HCRYPTHASH hash, DWORD param, std::uint8_t *buffer, DWORD &size) {
    Table &t = Handles();
    std::lock_guard<std::mutex> guard(t.lock);
    auto it = t.hashes.find(hash.id);
    if (it == t.hashes.end())
        return FALSE;
    HashObject &object = it->second;
    const DWORD digestSize = static_cast<DWORD>(QCryptographicHash::hashLength(QCryptographicHash::Md5));
    switch (param) {
    case HP_ALGID:
        return PutWord(object.algorithm, buffer, size);
    case HP_HASHSIZE:
        return PutWord(digestSize, buffer, size);
    case HP_HASHVAL:
        if (!buffer) {
            size = digestSize;
            return TRUE;
        }
        if (size < digestSize) {
            size = digestSize;
            return FALSE;
        }
        // The digest is taken once and kept. A size query or a too small buffer has returned
        // before this point, so neither of them closes the hash to further data.
        if (!object.finished) {
            object.value = object.hash->result();
            object.finished = true;
        }
        std::memcpy(buffer, object.value.constData(), digestSize);
        size = digestSize;
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL CryptDestroyHash(HCRYPTHASH hash) {
    Table &t = Handles();
    std::lock_guard<std::mutex> guard(t.lock);
    return t.hashes.erase(hash.id) ? TRUE : FALSE;
}

} // namespace platform::crypt
