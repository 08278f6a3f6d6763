#pragma once

#include "results/resultsquery.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>

// The drift alarms of the line as episodes: a station raises one alarm per step, result and
// rule, and a rule that holds on consecutive pieces of a run flags each of them. An episode
// is such a stretch: the alarms of one step, result and rule on pieces next to each other in
// one run. A piece without that alarm ends the episode; the next one starts another.
struct AlarmEpisode
{
    QString stationId;
    QString host;
    QString program;
    QString runId;
    int step = 0;
    QString result; // "major" or "minor"
    int rule = 0;
    qint64 pieces = 0; // pieces flagged in the episode
    QString firstPieceId;
    QString firstStarted;
    QString lastPieceId;
    QString lastStarted;
    QString lastValues; // the plotted values involved at its latest piece
};

// The episodes of the alarms whose pieces `filter` selects, latest first, `limit` of them
// after the first `offset`; `total` gets how many there are in all. An empty text, or what
// failed.
QString QueryAlarmEpisodes(QSqlDatabase db,
                           const ResultsFilter &filter,
                           qint64 offset,
                           int limit,
                           QList<AlarmEpisode> *episodes,
                           qint64 *total);

// How many episodes each station has among the alarms `filter` selects, by station id. An
// empty text, or what failed.
QString
CountAlarmEpisodes(QSqlDatabase db, const ResultsFilter &filter, QHash<QString, qint64> *byStation);
