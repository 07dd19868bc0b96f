/*
 * Turns passwords into Argon2id strings with libsodium and checks typed text against a stored
 * value, which may be such a string or a short plain text. FormOf decides which of the two it is,
 * and Matches and NeedsRehash branch on its answer. One process-wide cost applies to new hashes
 * and to the rehash test. Hashing and matching go through Initialize first, since libsodium must
 * be started before use.
 */
#include "PasswordRules.h"

#include "platform/Exceptions.h"

#include <QByteArray>

#include <sodium.h>

#include <atomic>
#include <mutex>

namespace PasswordRules {

namespace {

constexpr int kLegacyLength = 10;
const QByteArray kHashPrefix = QByteArrayLiteral("$argon2id$");

TCost& CurrentCost() {
    static TCost cost = DefaultCost();
    return cost;
}

// A stored string as the C string libsodium reads; empty when it cannot be
// one (too long, or holding a NUL).
QByteArray HashBytes(const QString& stored) {
    // toLatin1 loses characters outside Latin-1, so the text is converted back and compared to
    // catch that. A length equal to crypto_pwhash_STRBYTES is refused as well, because the
    // terminating NUL needs the last byte.
    QByteArray bytes = stored.toLatin1();
    if (bytes.size() >= static_cast<qsizetype>(crypto_pwhash_STRBYTES) || bytes.contains('\0') ||
        !bytes.startsWith(kHashPrefix) || QString::fromLatin1(bytes) != stored)
        return {};
    return bytes;
}

std::atomic<long long> g_verifications{0};

// The salt and cost are read from the hash itself, so a hash made at another cost still verifies.
bool VerifyHash(const QByteArray& hash, const QByteArray& typed) {
    ++g_verifications;
    return crypto_pwhash_str_verify(hash.constData(), typed.constData(), static_cast<unsigned long long>(typed.size())) ==
           0;
}

// Plain values are compared through digests of both texts, so the time
// taken tells nothing about how much of the value was right.
bool LegacyEquals(const QString& stored, const QString& typed) {
    unsigned char a[crypto_generichash_BYTES];
    unsigned char b[crypto_generichash_BYTES];
    const QByteArray s = stored.toUtf8();
    const QByteArray t = typed.toUtf8();
    crypto_generichash(a, sizeof a, reinterpret_cast<const unsigned char*>(s.constData()),
                       static_cast<unsigned long long>(s.size()), nullptr, 0);
    crypto_generichash(b, sizeof b, reinterpret_cast<const unsigned char*>(t.constData()),
                       static_cast<unsigned long long>(t.size()), nullptr, 0);
    const bool equal = sodium_memcmp(a, b, sizeof a) == 0;
    sodium_memzero(a, sizeof a);
    sodium_memzero(b, sizeof b);
    return equal;
}

}  // namespace

TCost DefaultCost() { return {crypto_pwhash_argon2id_OPSLIMIT_INTERACTIVE, crypto_pwhash_argon2id_MEMLIMIT_INTERACTIVE}; }

TCost Cost() { return CurrentCost(); }

TCost SetCost(const TCost& cost) {
    const TCost old = CurrentCost();
    CurrentCost() = cost;
    return old;
}

void Initialize() {
    static std::once_flag once;
    static bool ok = false;
    // sodium_init gives 0 on the first start and 1 when already started; both count as success.
    // The outcome is kept, so after a failure later calls throw too.
    std::call_once(once, [] { ok = sodium_init() >= 0; });
    if (!ok) throw Exception(QStringLiteral("The password library could not start"));
}

// A hash is recognised before the length test. Any other text of 10 characters is still Legacy,
// while one of 11 gives None, which matches nothing.
TStoredForm FormOf(const QVariant& stored) {
    if (stored.isNull()) return TStoredForm::None;
    const QString text = stored.toString();
    if (!HashBytes(text).isEmpty()) return TStoredForm::Hash;
    if (text.size() <= kLegacyLength) return TStoredForm::Legacy;
    return TStoredForm::None;
}

// Each call draws a new salt, so the same password gives different strings; compare through
// Matches, not by equality.
QString Hash(const QString& password) {
    Initialize();
    char out[crypto_pwhash_STRBYTES];
    const QByteArray bytes = password.toUtf8();
    const TCost cost = CurrentCost();
    if (crypto_pwhash_str(out, bytes.constData(), static_cast<unsigned long long>(bytes.size()), cost.OpsLimit,
                          cost.MemLimit) != 0)
        throw Exception(QStringLiteral("Not enough memory to protect the password"));
    return QString::fromLatin1(out);
}

bool Matches(const QVariant& stored, const QString& typed) {
    Initialize();
    switch (FormOf(stored)) {
    case TStoredForm::Hash:
        return VerifyHash(HashBytes(stored.toString()), typed.toUtf8());
    case TStoredForm::Legacy:
        return LegacyEquals(stored.toString(), typed);
    case TStoredForm::None:
        break;
    }
    return false;
}

bool NeedsRehash(const QVariant& stored) {
    switch (FormOf(stored)) {
    case TStoredForm::Legacy:
        return true;
    case TStoredForm::Hash: {
        Initialize();
        const TCost cost = CurrentCost();
        // Non-zero covers both a differing cost and a string libsodium cannot parse.
        return crypto_pwhash_str_needs_rehash(HashBytes(stored.toString()).constData(), cost.OpsLimit,
                                              cost.MemLimit) != 0;
    }
    case TStoredForm::None:
        break;
    }
    return false;
}

void VerifyDummy(const QString& typed) {
    Initialize();
    // Made once per cost from random bytes nobody knows, so no typed text
    // can match it.
    static QByteArray dummy;
    static TCost madeAt;
    // Runs on the first call and after a cost change, so the dummy check costs about as much as
    // one against a hash made at the current cost.
    if (dummy.isEmpty() || !(madeAt == CurrentCost())) {
        unsigned char secret[32];
        randombytes_buf(secret, sizeof secret);
        const QString unknown = QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(secret), sizeof secret).toHex());
        sodium_memzero(secret, sizeof secret);
        dummy = Hash(unknown).toLatin1();
        madeAt = CurrentCost();
    }
    (void)VerifyHash(dummy, typed.toUtf8());
}

// Counts hash checks, dummy ones included; plain comparisons are left out.
long long Verifications() { return g_verifications.load(); }

}  // namespace PasswordRules

