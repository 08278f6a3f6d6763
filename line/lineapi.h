#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QUrlQuery>

// An answer of the line's API: status, content type and body.
struct LineAnswer
{
    int status = 200;
    QByteArray type;
    QByteArray body;
};

// The versioned path every API answer lies under.
inline constexpr char LineApiPath[] = "/api/v1/";

struct LineApiRequest
{
    QString endpoint; // the path after LineApiPath: "line", "yield", "chart/control.svg", ...
    QUrlQuery query;
    QDateTime now;
    int staleMinutes = 10;
};

// The answer to `request` from `db`: JSON or an SVG chart; a wrong parameter gives 400, a
// selection without data 404, an unknown endpoint 404, a failed query 503, each with
// {"error": text}.
LineAnswer AnswerLineApi(QSqlDatabase db, const LineApiRequest &request);

// {"error": text} with `status`.
LineAnswer LineError(int status, const QString &text);
