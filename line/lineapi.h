#pragma once

#include "line/lineresponse.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

// The versioned path every API answer lies under.
inline constexpr char LineApiPath[] = "/api/v1/";

struct LineApiRequest
{
    QString endpoint; // the path after LineApiPath: "line", "yield", "chart/control.svg", ...
    // The query as sent, percent-encoded; "+" stands for a space, as pages encode forms.
    QString query;
    QDateTime now;
    int staleMinutes = 10;
};

// The answer to `request` from `db`: JSON or an SVG chart; a wrong parameter gives 400, a
// selection without data 404, an unknown endpoint 404, a failed query 503, each with
// {"error": text}.
LineAnswer AnswerLineApi(QSqlDatabase db, const LineApiRequest &request);

// The answer to "mark" (`query` as sent): `mark` as read last, or 400 for a parameter.
LineAnswer LineMarkAnswer(const QString &query, const QString &mark);
