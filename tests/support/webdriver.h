#pragma once

#include <QJsonArray>
#include <QJsonValue>
#include <QList>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QSize>
#include <QString>
#include <QTemporaryDir>

#include <functional>

// Waits in the event loop, never sleeping, until `done` holds or `ms` have passed; `done` is
// asked again at least every `pollMs`. False when the time ran out.
bool WaitInEventLoop(const std::function<bool()> &done, int ms, int pollMs = 50);

// A headless Chromium driven through ChromeDriver's W3C WebDriver on 127.0.0.1. The driver
// and the browser run in process groups of their own, stopped with the object, also when a
// test fails midway.
class WebDriver
{
public:
    static constexpr const char *DriverPath = "/usr/bin/chromedriver";
    static constexpr const char *BrowserPath = "/usr/bin/chromium";

    // One command's answer: its value, or the W3C error code ("no such alert") and message.
    struct Answer
    {
        QJsonValue value;
        QString error;
        QString message;
        bool ok() const { return error.isEmpty(); }
        QString problem() const { return error + QStringLiteral(": ") + message; }
    };

    WebDriver() = default;
    ~WebDriver();
    WebDriver(const WebDriver &) = delete;
    WebDriver &operator=(const WebDriver &) = delete;

    // Starts the driver and a browser session with a window of `size`; an empty text, or
    // what failed.
    QString start(QSize size);
    void stop();

    Answer open(const QString &url);
    // Runs `script`, a function body, in the page with `arguments`; its return value.
    Answer execute(const QString &script, const QJsonArray &arguments = {});
    // The text of the open script dialog; error "no such alert" when none is open.
    Answer alertText();
    // The page as PNG; empty when it could not be taken (`problem` says why).
    QByteArray screenshot(QString *problem);
    // Lays the page out as a phone `width` CSS pixels wide shows it (a desktop window has a
    // minimum width of its own, wider than a phone).
    Answer emulatePhoneWidth(int width, int height);
    // Types `keys` into the page as a user does, key by key ("\uE004" Tab, "\uE007" Enter).
    Answer pressKeys(const QString &keys);

private:
    Answer command(const QByteArray &verb,
                   const QString &path,
                   const QJsonValue &body = {},
                   int timeoutMs = 30000);
    QString waitUntilReady();
    void findBrowserGroups();

    QNetworkAccessManager m_network;
    QProcess m_driver;
    QTemporaryDir m_profile;
    int m_port = 0;
    QString m_session;
    QList<int> m_browserGroups; // process groups of the browser that left the driver's
};
