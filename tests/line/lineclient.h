#pragma once

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSignalSpy>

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

class LineClient
{
public:
    explicit LineClient(quint16 port)
        : m_base(QStringLiteral("http://127.0.0.1:%1").arg(port))
    {}

    LineReply get(const QString &pathAndQuery, const QByteArray &token = {},
                  const QByteArray &verb = "GET")
    {
        QNetworkRequest request(QUrl(m_base + pathAndQuery));
        if (!token.isEmpty())
            request.setRawHeader("Authorization", "Bearer " + token);
        QNetworkReply *reply = m_manager.sendCustomRequest(request, verb);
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
