#pragma once

#include <QString>
#include <QVariant>

#include <cstddef>

// How passwords are kept: USE_PASSWORD holds an argon2id string made by
// libsodium ("$argon2id$..."), far longer than the at most 10 characters of
// a plain value an earlier installation may have left, so a stored value's
// form tells which comparison applies. Passwords are compared after the
// caller has trimmed them; nothing here logs, shows or throws a password or
// a hash.
namespace PasswordRules {

// The argon2id cost of new hashes. Every stored string carries its own, so
// a change only makes older strings due for rehashing.
struct TCost {
    unsigned long long OpsLimit = 0;
    std::size_t MemLimit = 0;
    bool operator==(const TCost&) const = default;
};

// The cost the program runs with: about 50 to 250 ms per verification on
// an office machine (the log-on benchmark prints the time).
TCost DefaultCost();
TCost Cost();
// Tests lower the cost; returns the cost it replaces.
TCost SetCost(const TCost& cost);

// Starts libsodium once; later calls do nothing. Throws when the library
// cannot start (no usable random source).
void Initialize();

enum class TStoredForm {
    Hash,    // an argon2id string
    Legacy,  // a plain value of at most 10 characters
    None     // NULL or any other value: matches nothing
};
TStoredForm FormOf(const QVariant& stored);

// A new argon2id string of the password at the current cost.
QString Hash(const QString& password);

// Whether the typed password matches the stored value: an argon2id string
// by its verification, a legacy value in constant time, anything else never.
bool Matches(const QVariant& stored, const QString& typed);

// True for a legacy value and for a hash made at another cost: after a
// successful log-on the row is to get a new hash.
bool NeedsRehash(const QVariant& stored);

// One verification that cannot succeed, at the current cost, so a user text
// that matches no row takes as long as a wrong password.
void VerifyDummy(const QString& typed);

// The argon2id verifications run so far, real and dummy; tests read it to
// see that every log-on attempt costs one.
long long Verifications();

}  // namespace PasswordRules
