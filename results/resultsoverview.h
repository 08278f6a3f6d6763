#pragma once

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>

// One station of the line as its tile shows it. "Today" is the server's date: the pieces of
// `results yield --by station --since TODAY`.
struct StationTile
{
    QString stationId;
    QString host;
    QString name;    // "host id", as the yield by station names it
    QString program; // of the station's latest run
    qint64 piecesToday = 0;
    qint64 failuresToday = 0;
    qint64 overrangeToday = 0;
    double firstPassYieldToday = 0;
    qint64 piecesLastHour = 0;
    QString lastPiece;        // the start of its latest piece; empty: none
    bool stale = true;        // no piece for longer than the line's limit
    qint64 alarmEpisodes = 0; // drift alarm episodes with today's pieces
};

// The tiles ordered by name, as at `now`; a station is stale when its latest piece started
// more than `staleMinutes` before `now`. An empty text, or what failed.
QString QueryLineOverview(QSqlDatabase db,
                          const QDateTime &now,
                          int staleMinutes,
                          QList<StationTile> *tiles);

// Sets `mark` to a text that changes whenever pieces, drift alarms or frozen limits reach
// `db` (a batch of a station, or a commit to a station's store). An empty text, or what
// failed.
QString QueryLineMark(QSqlDatabase db, QString *mark);
