#include "tests/support/webdriver.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTimer>

#include <csignal>
#include <unistd.h>

bool WaitInEventLoop(const std::function<bool()> &done, int ms, int pollMs)
{
    const QDeadlineTimer deadline(ms);
    // Wakes the loop to ask again and to see the deadline pass.
    QTimer tick;
    tick.start(pollMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

namespace {

// A port free on 127.0.0.1 at this moment.
int freePort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

// Sends `signal` to the process group `group`, never to the test's own.
void signalGroup(int group, int signal)
{
    if (group > 1 && group != getpgrp())
        ::kill(-group, signal);
}

bool groupAlive(int group)
{
    return ::kill(-group, 0) == 0;
}

} // namespace

WebDriver::~WebDriver()
{
    stop();
}

QString WebDriver::start(QSize size)
{
    for (const char *tool : {DriverPath, BrowserPath}) {
        if (!QFile::exists(QLatin1String(tool)))
            return QStringLiteral("%1 is missing: `make deps` installs it").arg(tool);
    }
    if (!m_profile.isValid())
        return QStringLiteral("no temporary folder for the browser's profile");
    m_network.setProxy(QNetworkProxy::NoProxy);
    m_port = freePort();
    if (m_port == 0)
        return QStringLiteral("no free port on 127.0.0.1 for the driver");
    // A group of its own, so that it and what it starts can be stopped together.
    m_driver.setChildProcessModifier([] { ::setpgid(0, 0); });
    m_driver.setProcessChannelMode(QProcess::MergedChannels);
    m_driver.start(QLatin1String(DriverPath), {QStringLiteral("--port=%1").arg(m_port)});
    if (!m_driver.waitForStarted(10000))
        return QStringLiteral("%1 did not start: %2").arg(DriverPath, m_driver.errorString());
    if (const QString problem = waitUntilReady(); !problem.isEmpty())
        return problem;

    const QJsonArray arguments{
        QStringLiteral("--headless"),
        QStringLiteral("--no-sandbox"),
        QStringLiteral("--disable-gpu"),
        QStringLiteral("--disable-quic"),
        QStringLiteral("--no-first-run"),
        QStringLiteral("--disable-background-networking"),
        QStringLiteral("--disable-component-update"),
        QStringLiteral("--disable-sync"),
        QStringLiteral("--no-proxy-server"),
        QStringLiteral("--user-data-dir=") + m_profile.path(),
        QStringLiteral("--window-size=%1,%2").arg(size.width()).arg(size.height())};
    const QJsonObject chrome{{"binary", QLatin1String(BrowserPath)}, {"args", arguments}};
    // A script dialog stays open until asked about, instead of being dismissed unseen.
    const QJsonObject wanted{{"browserName", "chrome"},
                             {"unhandledPromptBehavior", "ignore"},
                             {"goog:chromeOptions", chrome}};
    const Answer session
        = command("POST",
                  QStringLiteral("/session"),
                  QJsonObject{{"capabilities", QJsonObject{{"alwaysMatch", wanted}}}},
                  60000);
    if (!session.ok())
        return QStringLiteral("no browser session: ") + session.problem();
    m_session = session.value.toObject().value(QLatin1String("sessionId")).toString();
    findBrowserGroups();
    return m_session.isEmpty() ? QStringLiteral("the driver named no session") : QString();
}

QString WebDriver::waitUntilReady()
{
    bool ready = false;
    QString last;
    const bool answered = WaitInEventLoop(
        [&] {
            if (m_driver.state() != QProcess::Running)
                return true;
            const Answer status = command("GET", QStringLiteral("/status"), {}, 2000);
            last = status.ok() ? QString() : status.problem();
            ready = status.ok() && status.value.toObject().value(QLatin1String("ready")).toBool();
            return ready;
        },
        20000,
        200);
    if (ready)
        return {};
    const QString output = QString::fromLocal8Bit(m_driver.readAll()).trimmed();
    return QStringLiteral("%1 on port %2 was not ready %3: %4 %5")
        .arg(QLatin1String(DriverPath))
        .arg(m_port)
        .arg(answered ? QStringLiteral("(it ended)") : QStringLiteral("within 20 s"), last, output);
}

// The browser may leave the driver's group (Chromium starts helpers in groups of their own):
// its processes are found by the profile folder no other browser uses.
void WebDriver::findBrowserGroups()
{
    const QByteArray mark = "--user-data-dir=" + m_profile.path().toLocal8Bit();
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &entry : entries) {
        bool number = false;
        const int pid = entry.toInt(&number);
        if (!number)
            continue;
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (!cmdline.open(QIODevice::ReadOnly) || !cmdline.readAll().contains(mark))
            continue;
        const int group = getpgid(pid);
        if (group > 1 && group != m_driver.processId() && !m_browserGroups.contains(group))
            m_browserGroups.append(group);
    }
}

void WebDriver::stop()
{
    if (!m_session.isEmpty()) {
        findBrowserGroups(); // also those of helpers started since the session began
        if (m_driver.state() == QProcess::Running)
            command("DELETE", QStringLiteral("/session/") + m_session, {}, 10000);
    }
    m_session.clear();
    QList<int> groups = m_browserGroups;
    if (m_driver.state() != QProcess::NotRunning)
        groups.prepend(int(m_driver.processId()));
    for (const int group : groups)
        signalGroup(group, SIGTERM);
    const bool ended = WaitInEventLoop(
        [&] {
            for (const int group : groups) {
                if (groupAlive(group))
                    return false;
            }
            return true;
        },
        5000);
    if (!ended) {
        for (const int group : groups)
            signalGroup(group, SIGKILL);
    }
    m_driver.waitForFinished(5000);
    m_browserGroups.clear();
}

WebDriver::Answer WebDriver::command(const QByteArray &verb,
                                     const QString &path,
                                     const QJsonValue &body,
                                     int timeoutMs)
{
    QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path)));
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArrayLiteral("application/json; charset=utf-8"));
    const QByteArray data = body.isObject() ? QJsonDocument(body.toObject()).toJson() : "";
    QNetworkReply *reply
        = verb == "GET" ? m_network.get(request) : m_network.sendCustomRequest(request, verb, data);
    Answer answer;
    if (!WaitInEventLoop([reply] { return reply->isFinished(); }, timeoutMs)) {
        reply->abort();
        reply->deleteLater();
        answer.error = QStringLiteral("timeout");
        answer.message = QStringLiteral("%1 %2 had no answer within %3 ms")
                             .arg(QLatin1String(verb), path)
                             .arg(timeoutMs);
        return answer;
    }
    const QByteArray bytes = reply->readAll();
    const QString networkError
        = reply->error() == QNetworkReply::NoError ? QString() : reply->errorString();
    reply->deleteLater();
    const QJsonValue value = QJsonDocument::fromJson(bytes).object().value(QLatin1String("value"));
    // W3C errors come as {"value": {"error": ..., "message": ...}} with an HTTP error status.
    const QString error = value.toObject().value(QLatin1String("error")).toString();
    if (!error.isEmpty()) {
        answer.error = error;
        answer.message = value.toObject().value(QLatin1String("message")).toString();
    } else if (!networkError.isEmpty()) {
        answer.error = QStringLiteral("no answer");
        answer.message = networkError;
    } else {
        answer.value = value;
    }
    return answer;
}

WebDriver::Answer WebDriver::open(const QString &url)
{
    return command(
        "POST", QStringLiteral("/session/%1/url").arg(m_session), QJsonObject{{"url", url}});
}

WebDriver::Answer WebDriver::execute(const QString &script, const QJsonArray &arguments)
{
    return command("POST",
                   QStringLiteral("/session/%1/execute/sync").arg(m_session),
                   QJsonObject{{"script", script}, {"args", arguments}});
}

WebDriver::Answer WebDriver::alertText()
{
    return command("GET", QStringLiteral("/session/%1/alert/text").arg(m_session));
}

QByteArray WebDriver::screenshot(QString *problem)
{
    const Answer answer = command("GET", QStringLiteral("/session/%1/screenshot").arg(m_session));
    if (!answer.ok()) {
        *problem = answer.problem();
        return {};
    }
    const QByteArray png = QByteArray::fromBase64(answer.value.toString().toLatin1());
    if (!png.startsWith("\x89PNG"))
        *problem = QStringLiteral("the screenshot is no PNG picture");
    return png.startsWith("\x89PNG") ? png : QByteArray();
}

WebDriver::Answer WebDriver::emulatePhoneWidth(int width, int height)
{
    const QJsonObject metrics{
        {"width", width}, {"height", height}, {"deviceScaleFactor", 1}, {"mobile", true}};
    return command("POST",
                   QStringLiteral("/session/%1/goog/cdp/execute").arg(m_session),
                   QJsonObject{{"cmd", "Emulation.setDeviceMetricsOverride"}, {"params", metrics}});
}

WebDriver::Answer WebDriver::pressKeys(const QString &keys)
{
    QJsonArray actions;
    for (const QChar key : keys) {
        actions.append(QJsonObject{{"type", "keyDown"}, {"value", QString(key)}});
        actions.append(QJsonObject{{"type", "keyUp"}, {"value", QString(key)}});
    }
    const QJsonObject keyboard{{"type", "key"}, {"id", "keyboard"}, {"actions", actions}};
    return command("POST",
                   QStringLiteral("/session/%1/actions").arg(m_session),
                   QJsonObject{{"actions", QJsonArray{keyboard}}});
}
