#pragma once

#include <QByteArray>
#include <QString>

// An answer of the line server: status, content type, body and any further header lines
// ("Name: value\r\n" each).
struct LineAnswer
{
    int status = 200;
    QByteArray type;
    QByteArray body;
    QByteArray headers;
};

// {"error": text} with `status`.
LineAnswer LineError(int status, const QString &text);

// The answer as HTTP/1.1 bytes, with the page rules every answer carries (refusals too);
// `close` adds "Connection: close".
QByteArray LineResponseBytes(const LineAnswer &answer, bool close = false);
