#include "config/operatorpassword.h"

#include "app/stationfolder.h"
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

bool isHash(const QByteArray &line)
{
    return line.size() < crypto_pwhash_STRBYTES
           && crypto_pwhash_str_needs_rehash(line.constData(),
                                             crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                             crypto_pwhash_MEMLIMIT_INTERACTIVE)
                  >= 0;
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
    if (const QString readProblem = ReadStationFile(path, content); !readProblem.isEmpty()) {
        report(readProblem);
        return State::Unreadable;
    }
    hash = lastLine(content);
    if (!sodiumReady() || !isHash(hash)) {
        report(QStringLiteral("Password file %1 holds no valid password hash on its last line.")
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
