#include "results/centraloptions.h"

#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

#include <functional>

namespace {

// The URI form's scheme; libpq takes both.
const QRegularExpression uriScheme(QStringLiteral(R"(^\s*postgres(?:ql)?://)"),
                                   QRegularExpression::CaseInsensitiveOption);

// The keys whose values libpq takes as secrets.
bool isSecretKey(const QString &key)
{
    const QString lower = key.toLower();
    return lower == QLatin1String("password") || lower == QLatin1String("sslpassword");
}

// A database name libpq would read as a whole connection string of its own, which may
// carry a password past every check of the keys.
bool isConnectionString(const QString &value)
{
    return value.contains(QLatin1Char('=')) || value.contains(uriScheme);
}

bool isSecret(const QString &key, const QString &value)
{
    return isSecretKey(key)
           || (key.compare(QLatin1String("dbname"), Qt::CaseInsensitive) == 0
               && isConnectionString(value));
}

// key=value pairs, a value quoted in single quotes when it holds blanks.
const QRegularExpression
    keywordPair(QStringLiteral(R"(\s*([A-Za-z_]+)\s*=\s*('((?:[^'\\]|\\.)*)'|[^\s']*))"));

QString unquoted(const QRegularExpressionMatch &match)
{
    static const QRegularExpression escaped(QStringLiteral(R"(\\(.))"));
    return match.captured(3).isNull() ? match.captured(2)
                                      : match.captured(3).replace(escaped, QStringLiteral("\\1"));
}

bool parseKeywords(const QString &options, CentralOptionPairs *pairs, QString *problem)
{
    qsizetype at = 0;
    while (at < options.size()) {
        if (options.mid(at).trimmed().isEmpty())
            break;
        const QRegularExpressionMatch match
            = keywordPair.match(options,
                                at,
                                QRegularExpression::NormalMatch,
                                QRegularExpression::AnchorAtOffsetMatchOption);
        if (!match.hasMatch()) {
            // Only where: the rest may hold a secret in a form not recognised as one.
            *problem = QStringLiteral("from character %1 on it is no key=value pair").arg(at + 1);
            return false;
        }
        pairs->append({match.captured(1).toLower(), unquoted(match)});
        at = match.capturedEnd(0);
    }
    return true;
}

// "postgresql://user@host:port/dbname?key=value&..." as the pairs of the keyword form.
bool parseUri(const QString &options, CentralOptionPairs *pairs, QString *problem)
{
    const QUrl url(options.trimmed(), QUrl::StrictMode);
    // QUrl's own error text repeats the whole URI, secrets and all.
    if (!url.isValid() || url.host().isEmpty() || url.hasFragment()) {
        *problem = QStringLiteral("it is no URI of the form "
                                  "postgresql://user@host:port/dbname?key=value");
        return false;
    }
    pairs->append({QStringLiteral("host"), url.host(QUrl::FullyDecoded)});
    if (url.port() >= 0)
        pairs->append({QStringLiteral("port"), QString::number(url.port())});
    if (const QString name = url.path(QUrl::FullyDecoded).mid(1); !name.isEmpty())
        pairs->append({QStringLiteral("dbname"), name});
    if (!url.userName().isEmpty())
        pairs->append({QStringLiteral("user"), url.userName(QUrl::FullyDecoded)});
    if (!url.password().isEmpty())
        pairs->append({QStringLiteral("password"), url.password(QUrl::FullyDecoded)});
    const auto items = QUrlQuery(url).queryItems(QUrl::FullyDecoded);
    for (const auto &[key, value] : items)
        pairs->append({key.toLower(), value});
    return true;
}

// A secret in the raw text, also where the rest cannot be read: a key as written or
// percent-encoded, or a URI's user:password@.
bool namesSecret(const QString &options)
{
    static const QRegularExpression userInfo(
        QStringLiteral(R"(^\s*postgres(?:ql)?://[^/?#@:]*:[^/?#]*@)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression key(QStringLiteral(R"(([A-Za-z_%0-9]+)\s*=)"));
    if (options.contains(userInfo))
        return true;
    for (const QRegularExpressionMatch &match : key.globalMatch(options)) {
        const QString decoded = QUrl::fromPercentEncoding(match.captured(1).toUtf8());
        if (decoded.endsWith(QLatin1String("password"), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// `text` with the value of every match of `pair` (key in group 1, value in `valueGroup`)
// that `hide` names replaced by "***".
QString hidden(const QString &text,
               const QRegularExpression &pair,
               int valueGroup,
               const std::function<bool(const QString &key, const QString &value)> &hide)
{
    QString shown;
    qsizetype done = 0;
    for (const QRegularExpressionMatch &match : pair.globalMatch(text)) {
        if (!hide(match.captured(1), match.captured(valueGroup)))
            continue;
        shown += text.mid(done, match.capturedStart(valueGroup) - done) + QStringLiteral("***");
        done = match.capturedEnd(valueGroup);
    }
    return shown + text.mid(done);
}

QString uriShown(const QString &options)
{
    static const QRegularExpression userInfo(
        QStringLiteral(R"(^(\s*postgres(?:ql)?://[^/?#@:]*:)[^/?#]*@)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression path(QStringLiteral(R"(^(\s*\w+://[^/?#]*)/([^?#]*))"));
    static const QRegularExpression query(QStringLiteral(R"([?&]([^=&#]*)=([^&#]*))"));
    const auto decoded
        = [](const QString &part) { return QUrl::fromPercentEncoding(part.toUtf8()); };
    QString shown = options;
    shown.replace(userInfo, QStringLiteral("\\1***@"));
    shown = hidden(shown, path, 2, [&](const QString &, const QString &name) {
        return isConnectionString(decoded(name));
    });
    return hidden(shown, query, 2, [&](const QString &key, const QString &value) {
        return isSecret(decoded(key), decoded(value));
    });
}

} // namespace

bool ParseCentralOptions(const QString &options, CentralOptionPairs *pairs, QString *problem)
{
    return options.contains(uriScheme) ? parseUri(options, pairs, problem)
                                       : parseKeywords(options, pairs, problem);
}

QString CentralOptionsProblem(const QString &options)
{
    const QString secret = QStringLiteral(
        "The central database names a password; the settings keep none. Put it into the "
        "password file of PostgreSQL (~/.pgpass) and leave it out of the settings.");
    // Before anything that repeats the text: a message must not show the password.
    if (namesSecret(options))
        return secret;
    CentralOptionPairs pairs;
    QString problem;
    if (!ParseCentralOptions(options, &pairs, &problem))
        return QStringLiteral("The central database setting cannot be read: %1.").arg(problem);
    for (const auto &[key, value] : std::as_const(pairs)) {
        if (isSecretKey(key))
            return secret;
        if (isSecret(key, value))
            return QStringLiteral("The central database names a whole connection string as "
                                  "its database (dbname); write its keys into the setting "
                                  "itself, without a password.");
    }
    if (options.contains(QLatin1Char(';')))
        return QStringLiteral("The central database \"%1\" holds \";\", which the settings "
                              "file cannot keep.")
            .arg(CentralOptionsShown(options));
    return {};
}

QString CentralOptionsShown(const QString &options)
{
    if (options.contains(uriScheme))
        return uriShown(options);
    static const QRegularExpression pair(
        QStringLiteral(R"((?<![A-Za-z_])([A-Za-z_]+)\s*=\s*('((?:[^'\\]|\\.)*)'?|\S*))"));
    return hidden(options, pair, 2, [](const QString &key, const QString &value) {
        QString plain = value;
        if (plain.startsWith(QLatin1Char('\'')))
            plain = plain.mid(1);
        return isSecret(key, plain);
    });
}
