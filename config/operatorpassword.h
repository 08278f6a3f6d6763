#pragma once

#include <QString>

// The operator password of the editing commands and the setup, kept in `password.pwd` of
// the station folder as an Argon2id hash string (libsodium `crypto_pwhash_str`), one per
// line; the last line read counts. The file never holds the password itself.
namespace OperatorPassword {

enum class State {
    Set,        // the file's last line holds a hash
    Missing,    // no password file: no password has been set
    Unreadable, // the file cannot be read, its last line is no hash, or the hash asks
                // for more passes, memory or lanes than the station itself writes
};

QString filePath();

// Reads the file afresh, so a password changed meanwhile counts at once. `problem` (when
// given) receives a message naming the file for `Missing` and `Unreadable`.
State state(QString *problem = nullptr);

// True exactly when `typed` is the stored password (letter case and blanks count).
// Without a readable stored password nothing is accepted.
bool verify(const QString &typed);

// Stores `password` with characters up to the blank (codes 0 to 32) removed at both ends;
// a password that is empty then is refused. Returns an empty text on success, otherwise a
// message naming the file; the old file stays as it was then.
QString set(const QString &password);

// Characters with codes 0 to 32 removed at both ends.
QString trimmed(const QString &text);

} // namespace OperatorPassword
