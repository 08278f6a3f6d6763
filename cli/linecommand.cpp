#include "cli/linecommand.h"

#include "base/commandline.h"
#include "base/stationfile.h"
#include "cli/headlessstation.h"
#include "line/lineserver.h"
#include "results/resultsstore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace {

constexpr int ExitDone = 0;
// A token shorter than this is guessed too easily.
constexpr int ShortestToken = 16;
// Reading a token file longer than this is a mistake (a wrong file named).
constexpr qint64 LongestTokenFile = 4096;

// The token kept in `path`: its first line, without surrounding blanks.
QString readToken(const QString &path, QByteArray *token)
{
    const QString shown = QDir::toNativeSeparators(path);
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return QStringLiteral("The token file %1 cannot be read: %2")
            .arg(shown, QFileInfo::exists(path) ? file.errorString()
                                                : QStringLiteral("it does not exist"));
    if (file.size() > LongestTokenFile)
        return QStringLiteral("The token file %1 is longer than %2 bytes: it holds no token.")
            .arg(shown)
            .arg(LongestTokenFile);
    // Anyone on the machine could read the line with it: said, not refused (a service may
    // be set up so on purpose).
    if (file.permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup))
        QTextStream(stderr) << "Warning: the token file " << shown
                            << " can be read by other users; chmod 600 it." << Qt::endl;
    *token = file.readAll().split('\n').value(0).trimmed();
    if (token->size() < ShortestToken)
        return QStringLiteral("The token in %1 is shorter than %2 characters.")
            .arg(shown)
            .arg(ShortestToken);
    return {};
}

} // namespace

int RunLineServerCommand(const QStringList &args)
{
    TCommandLine line(QStringLiteral("line-server"),
                      QStringLiteral("[options]"),
                      QStringLiteral("The line in a browser: every station's pieces, yield, "
                                     "failures, capability and drift alarms as pages and a "
                                     "JSON API, read from the line's central database (or "
                                     "from one station's results store). It only reads."));
    const QCommandLineOption central(QStringLiteral("central"),
                                     QStringLiteral("The central database (libpq options, "
                                                    "\"host=... dbname=...\"); without it, "
                                                    "the station's own results store."),
                                     QStringLiteral("OPTIONS"));
    const QCommandLineOption bind(QStringLiteral("bind"),
                                  QStringLiteral("Address to listen on (default 127.0.0.1); "
                                                 "another than this machine's own needs "
                                                 "--token-file."),
                                  QStringLiteral("ADDRESS"),
                                  QStringLiteral("127.0.0.1"));
    const QCommandLineOption port(QStringLiteral("port"),
                                  QStringLiteral("TCP port (default 8080; 0: a free one)."),
                                  QStringLiteral("N"),
                                  QStringLiteral("8080"));
    const QCommandLineOption tokenFile(QStringLiteral("token-file"),
                                       QStringLiteral("Every API request must carry the token "
                                                      "in FILE (its first line) as "
                                                      "\"Authorization: Bearer TOKEN\"."),
                                       QStringLiteral("FILE"));
    const QCommandLineOption stale(QStringLiteral("stale-minutes"),
                                   QStringLiteral("A station whose last piece is older is "
                                                  "marked idle (default 10)."),
                                   QStringLiteral("N"),
                                   QStringLiteral("10"));
    const QCommandLineOption connections(
        QStringLiteral("connections"),
        QStringLiteral("Connections held at once (default 64); a quarter of them at most from "
                       "one address."),
        QStringLiteral("N"), QStringLiteral("64"));
    const QCommandLineOption hostName(
        QStringLiteral("host-name"),
        QStringLiteral("Names the server is reached by besides its addresses, separated by "
                       "commas (\"line.plant.example,line\"); requests naming another host "
                       "are refused."),
        QStringLiteral("NAMES"));
    const QCommandLineOption station = TCommandLine::StationOption();
    for (const QCommandLineOption &option :
         {central, bind, port, tokenFile, stale, connections, hostName, station})
        line.add(option);
    if (const QString problem = line.parse(args); !problem.isEmpty())
        return HeadlessError(line.complaint(problem));
    if (line.helpAsked()) {
        QTextStream(stdout) << line.helpText();
        return ExitDone;
    }
    if (!line.positional().isEmpty())
        return HeadlessError(line.complaint(
            QStringLiteral("\"%1\" is not an option").arg(line.positional().constFirst())));
    bool read = false;
    const int portNumber = line.value(port).toInt(&read);
    if (!read || portNumber < 0 || portNumber > 65535)
        return HeadlessError(line.complaint(
            QStringLiteral("--port needs a number from 0 to 65535, not \"%1\"")
                .arg(line.value(port))));
    QHostAddress address;
    if (!address.setAddress(line.value(bind)))
        return HeadlessError(line.complaint(
            QStringLiteral("--bind needs an IP address, not \"%1\"").arg(line.value(bind))));
    LineServerSettings settings;
    settings.staleMinutes = line.value(stale).toInt(&read);
    if (!read || settings.staleMinutes < 1 || settings.staleMinutes > 24 * 60)
        return HeadlessError(line.complaint(
            QStringLiteral("--stale-minutes needs a number from 1 to 1440, not \"%1\"")
                .arg(line.value(stale))));
    const int held = line.value(connections).toInt(&read);
    if (!read || held < 4 || held > 4096)
        return HeadlessError(line.complaint(
            QStringLiteral("--connections needs a number from 4 to 4096, not \"%1\"")
                .arg(line.value(connections))));
    settings.limits.connections = held;
    settings.limits.perAddress = held / 4;
    settings.hostNames = line.value(hostName).split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (line.isSet(tokenFile)) {
        if (const QString problem = readToken(line.value(tokenFile), &settings.token);
            !problem.isEmpty())
            return HeadlessError(problem);
    } else if (!address.isLoopback()) {
        return HeadlessError(line.complaint(
            QStringLiteral("--bind %1 opens the line beyond this machine: give --token-file "
                           "FILE too, so that only those with the token read it")
                .arg(address.toString())));
    }

    THeadlessStation stationFolder;
    if (line.isSet(central)) {
        settings.source.central = line.value(central);
    } else {
        if (const QString problem
            = stationFolder.open(line.value(station), false, THeadlessStation::ReadOnly);
            !problem.isEmpty())
            return HeadlessError(problem);
        settings.source.storePath = ResultsStore::stationDatabasePath();
    }
    LineServer server(settings);
    if (const QString problem = server.start(address, quint16(portNumber)); !problem.isEmpty())
        return HeadlessError(QStringLiteral("The line server cannot start: ") + problem);
    const QString host = address.protocol() == QAbstractSocket::IPv6Protocol
                             ? QLatin1Char('[') + address.toString() + QLatin1Char(']')
                             : address.toString();
    QTextStream(stdout) << "Line server: http://" << host << ':' << server.port() << "/ ("
                        << LineSourceShown(settings.source) << ")" << Qt::endl;
    return QCoreApplication::exec();
}
