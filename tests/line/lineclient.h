#pragma once

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSignalSpy>
#include <QTcpSocket>

// A request to the line server on loopback, answered in the event loop (the server may run
// in the same thread).
struct LineReply
{
    int status = 0;
    QByteArray body;
    QByteArray type;
    QList<QNetworkReply::RawHeaderPair> headers;

    QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
    QByteArray header(const QByteArray &name) const
    {
        for (const auto &[key, value] : headers) {
            if (key.compare(name, Qt::CaseInsensitive) == 0)
                return value;
        }
        return {};
    }
};

// One raw exchange on a connection of its own: the bytes sent as they stand, and all that
// comes back until the server closes or a whole answer came (the server may run in this
// thread: waited for in the event loop, bounded).
inline QByteArray RawExchange(quint16 port, const QByteArray &request)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(10000))
        return {};
    socket.write(request);
    QByteArray text;
    QSignalSpy arrived(&socket, &QTcpSocket::readyRead);
    const auto whole = [&] {
        const qsizetype head = text.indexOf("\r\n\r\n");
        if (head < 0)
            return false;
        const qsizetype at = text.toLower().indexOf("content-length: ");
        return at >= 0 && text.size() - head - 4 >= text.mid(at + 16, 12).split('\r')[0].toInt();
    };
    while (!whole() && socket.state() == QAbstractSocket::ConnectedState
           && (socket.bytesAvailable() > 0 || arrived.wait(10000)))
        text += socket.readAll();
    return text + socket.readAll();
}

class LineClient
{
public:
    explicit LineClient(quint16 port)
        : m_base(QStringLiteral("http://127.0.0.1:%1").arg(port))
    {}

    // Sends the request and returns at once; finish() waits for its answer.
    QNetworkReply *send(const QString &pathAndQuery, const QByteArray &token = {},
                        const QByteArray &verb = "GET")
    {
        QNetworkRequest request(QUrl(m_base + pathAndQuery));
        if (!token.isEmpty())
            request.setRawHeader("Authorization", "Bearer " + token);
        return m_manager.sendCustomRequest(request, verb);
    }

    LineReply get(const QString &pathAndQuery, const QByteArray &token = {},
                  const QByteArray &verb = "GET")
    {
        return finish(send(pathAndQuery, token, verb));
    }

    static LineReply finish(QNetworkReply *reply)
    {
        QSignalSpy finished(reply, &QNetworkReply::finished);
        LineReply answer;
        // A real peer on loopback: bounded, and it answers in milliseconds.
        if (reply->isFinished() || finished.wait(20000)) {
            answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            answer.body = reply->readAll();
            answer.type = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
            answer.headers = reply->rawHeaderPairs();
        }
        reply->deleteLater();
        return answer;
    }

private:
    QString m_base;
    QNetworkAccessManager m_manager;
};
