/*
 * Builds the raw HTTP/1.1 bytes of every answer the line server sends, and the compact JSON error
 * answer used for refusals. Each response carries the same fixed security headers and an exact
 * Content-Length. After those come the answer's own header lines, an optional Connection: close, a
 * blank line and the body.
 */
#include "line/lineresponse.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Only the server's own scripts, styles and pictures; charts are shown from blob: URLs.
const QByteArray ContentPolicy
    = "default-src 'self'; script-src 'self'; style-src 'self'; img-src 'self' blob:; "
      "connect-src 'self'; object-src 'none'; base-uri 'none'; frame-ancestors 'none'; "
      "form-action 'self'";

// Any status not listed here still goes out with its own number, but with the reason phrase
// "Internal Server Error".
QByteArray reasonOf(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 408:
        return "Request Timeout";
    case 413:
        return "Payload Too Large";
    case 421:
        return "Misdirected Request";
    case 503:
        return "Service Unavailable";
    default:
        return "Internal Server Error";
    }
}

} // namespace

LineAnswer LineError(int status, const QString &text)
{
    // A text with quotes or newlines arrives escaped inside {"error":"..."}. The answer has no
    // extra headers.
    return {status,
            "application/json; charset=utf-8",
            QJsonDocument(QJsonObject{{"error", text}}).toJson(QJsonDocument::Compact),
            {}};
}

QByteArray LineResponseBytes(const LineAnswer &answer, bool close)
{
    // answer.headers is appended straight after the Cache-Control line and before the blank line,
    // so each of its lines must end in CRLF.
    QByteArray bytes = "HTTP/1.1 " + QByteArray::number(answer.status) + ' '
                       + reasonOf(answer.status) + "\r\nContent-Type: " + answer.type
                       + "\r\nContent-Length: " + QByteArray::number(answer.body.size())
                       + "\r\nContent-Security-Policy: " + ContentPolicy
                       + "\r\nX-Content-Type-Options: nosniff\r\nX-Frame-Options: DENY"
                         "\r\nReferrer-Policy: no-referrer\r\nCache-Control: no-store\r\n"
                       + answer.headers;
    if (close)
        bytes += "Connection: close\r\n";
    // Content-Length counts only the body, so the header bytes before the blank line do not change
    // it.
    return bytes + "\r\n" + answer.body;
}
