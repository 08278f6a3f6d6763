#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>

// The centre line and sigma within that a quality engineer froze for the control chart of
// one result of one step of a test program.
struct StoredBaseline
{
    int step = 0;
    bool major = true;
    double centre = 0;
    double sigmaWithin = 0;
    int subgroupSize = 1; // it was formed with
    int points = 0;       // it was formed from
    QString frozen;       // when, as the tables keep times
};

// Keeps `baseline` for `program` on the station `stationId`, over one frozen before (which
// goes into the history as released now); an empty text, or what failed.
QString StoreBaseline(QSqlDatabase db,
                      const QString &stationId,
                      const QString &program,
                      const StoredBaseline &baseline);

// Gives up the limits frozen for one result on the station `stationId` (at `when`, or now):
// its charts form their limits from their own points again, and the history keeps when the
// limits held. `released` tells whether there were limits to release.
QString ReleaseBaseline(QSqlDatabase db,
                        const QString &stationId,
                        const QString &program,
                        int step,
                        bool major,
                        bool *released,
                        const QString &when = {});

// Counts the baselines this program has stored: a reader compares it to know, without asking
// the database, that its baselines may have changed.
quint64 BaselineGeneration();

// The baselines frozen for `program`: those of `stationId`, or with an empty id the latest
// frozen on any station of the line, one per step and result. A release later than any
// freeze of that result leaves it without.
QString LoadBaselines(QSqlDatabase db,
                      const QString &program,
                      const QString &stationId,
                      QList<StoredBaseline> *baselines);
