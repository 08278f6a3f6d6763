#include "config/operatorpassword.h"

#include "base/stationfolder.h"
#include "config/settingsfile.h"

#include <QDir>
#include <QFileInfo>

#include <sodium.h>

namespace OperatorPassword {

namespace {

bool sodiumReady()
{
    return sodium_init() >= 0;
}

// The value of `key` ("m", "t" or "p") in the parameter field "m=65536,t=2,p=1" of an
// Argon2 hash string; -1 when it is missing or no plain decimal number.
qint64 costParameter(const QByteArray &hash, const QByteArray &key)
{
    const QList<QByteArray> sections = hash.split('$');
    // "", "argon2id", "v=19", "m=...,t=...,p=...", salt, hash
    if (sections.size() != 6)
        return -1;
    for (const QByteArray &pair : sections.at(3).split(',')) {
        if (!pair.startsWith(key + '='))
            continue;
        const QByteArray digits = pair.mid(key.size() + 1);
        bool ok = false;
        const qint64 value = digits.toLongLong(&ok);
        return ok && !digits.isEmpty() && digits.size() <= 12 && value >= 0 ? value : -1;
    }
    return -1;
}

// A hash of the kind this station writes, at no higher cost than it writes: the check
// runs the hash's own parameters, so a file asking for more passes, memory or lanes
// would let anyone who can write it stall or exhaust the station at every check.
bool isHash(const QByteArray &line)
{
    if (line.size() >= qsizetype(crypto_pwhash_STRBYTES)
        || crypto_pwhash_str_needs_rehash(line.constData(),
                                          crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                          crypto_pwhash_MEMLIMIT_INTERACTIVE)
               < 0)
        return false;
    const qint64 memoryKiB = costParameter(line, "m");
    const qint64 passes = costParameter(line, "t");
    const qint64 lanes = costParameter(line, "p");
    return memoryKiB > 0 && memoryKiB <= qint64(crypto_pwhash_MEMLIMIT_INTERACTIVE / 1024)
           && passes > 0 && passes <= qint64(crypto_pwhash_OPSLIMIT_INTERACTIVE) && lanes == 1;
}

bool isBlank(QChar c)
{
    return c.unicode() <= 32;
}

// The last line of the file, trimmed; a final line break ends the last line.
QByteArray lastLine(const QByteArray &content)
{
    QByteArray text = content;
    if (text.endsWith('\n'))
        text.chop(1);
    const qsizetype start = text.lastIndexOf('\n') + 1;
    return trimmed(QString::fromLatin1(text.mid(start))).toLatin1();
}

State readHash(QByteArray &hash, QString *problem)
{
    const QString path = filePath();
    const QString shown = QDir::toNativeSeparators(path);
    const auto report = [problem](const QString &text) {
        if (problem)
            *problem = text;
    };
    if (!QFileInfo::exists(path)) {
        report(QStringLiteral("No operator password is set (file %1 does not exist).").arg(shown));
        return State::Missing;
    }
    QByteArray content;
    if (const QString readProblem = ReadStationFile(path, content, FileLimit::Password); !readProblem.isEmpty()) {
        report(readProblem);
        return State::Unreadable;
    }
    hash = lastLine(content);
    if (!sodiumReady() || !isHash(hash)) {
        report(QStringLiteral("Password file %1 holds no valid password hash on its last line "
                              "(or one whose cost exceeds the station's own).")
                   .arg(shown));
        return State::Unreadable;
    }
    return State::Set;
}

} // namespace

QString filePath()
{
    return StationFolder::filePath(QStringLiteral("password.pwd"));
}

QString trimmed(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text.at(begin)))
        ++begin;
    while (end > begin && isBlank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

State state(QString *problem)
{
    QByteArray hash;
    return readHash(hash, problem);
}

bool verify(const QString &typed)
{
    QByteArray hash;
    if (readHash(hash, nullptr) != State::Set)
        return false;
    const QByteArray password = typed.toUtf8();
    return crypto_pwhash_str_verify(
               hash.constData(), password.constData(), quint64(password.size()))
           == 0;
}

QString set(const QString &password)
{
    const QString path = filePath();
    if (!sodiumReady())
        return QStringLiteral("Password file %1 cannot be written: the hash library does not "
                              "start.")
            .arg(QDir::toNativeSeparators(path));
    const QByteArray plain = trimmed(password).toUtf8();
    // An empty password would let an empty entry pass the gate.
    if (plain.isEmpty())
        return QStringLiteral("An empty password cannot be set; password file %1 is unchanged.")
            .arg(QDir::toNativeSeparators(path));
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash,
                          plain.constData(),
                          quint64(plain.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        return QStringLiteral("Password file %1 cannot be written: not enough memory to hash "
                              "the password.")
            .arg(QDir::toNativeSeparators(path));
    return WriteStationFile(path, QByteArray(hash));
}

} // namespace OperatorPassword
