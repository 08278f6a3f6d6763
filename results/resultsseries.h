#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// Which results to read, piece by piece.
struct SeriesFilter
{
    QString program;           // the test program's file name; empty: every program
    QString station;           // a station's id; empty: every station
    int step = 0;              // 0: every step
    std::optional<bool> major; // none: both results of a step
    QString since;             // "2026-12-01": pieces started on that day or later
    qint64 lastPieces = 0;     // only the most recent this many pieces; 0: all
};

// The readings of one result of one step of one program in the order the pieces were
// tested: the value in the limit unit, none for an over-range or unreadable result. Unit
// and limits are those of the most recent piece (a program edited midway judges by its
// present limits).
struct StepReadings
{
    QString program;
    int step = 0;
    bool major = true;
    QString unit;
    std::optional<double> low;
    std::optional<double> high;
    std::vector<std::optional<double>> readings;
    // The station of each reading, numbered from 0 in the order of their ids: moving ranges
    // and subgroups are formed within one station's pieces.
    std::vector<std::uint16_t> stations;
};

// The series of the filter, ordered by program, step, major before minor. The same on the
// station's store and on the central database (pieces of all stations by the moment they
// were tested). An empty text, or what failed (no series are kept then).
QString QueryStepReadings(QSqlDatabase db, const SeriesFilter &filter, QList<StepReadings> *series);
