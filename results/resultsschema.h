#pragma once

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

#include <functional>

// The tables of the results store, the same on the station (SQLite) and in the line's
// central database (PostgreSQL), in SQL both understand:
//
//   station      station_id, host
//   run          station_id, run_id, program, program_hash, data_file, started, ended,
//                component, order_text, build, size (the operator's header texts),
//                data_file_start (the data file's first line: a file written anew has another)
//   piece        station_id, run_id, record, piece_id, verdict, started, cycle_ms,
//                in_data_file (1 when the data file took the piece), data_file_piece (its
//                place among the data file's pieces, 1 = first; none when not taken),
//                data_line_key and data_line_copy (what the piece is in its data file:
//                the hash of the file's start line and the piece's line, and which copy of
//                such a line; none when not taken or stored before version 5),
//                recovered (1: added from the data file afterwards, not as tested)
//   measurement  station_id, run_id, record, step, result ("major"/"minor"), value, unit,
//                low_limit, high_limit, pass, overrange (1: the result is over range or
//                unreadable and has no value)
//   chart_baseline  station_id, program, step, result, centre, sigma_within, subgroup_size,
//                points, frozen, released: a control chart's limits as frozen on the station
//                (released: when they were given up; none while they hold)
//   chart_baseline_history  the same columns keyed by the time frozen too: every limit
//                that held, from frozen to released (on the station only)
//   drift_alarm  station_id, run_id, record, step, result, rule, point_values: a run rule
//                the piece broke, with the plotted values involved
//
// Keys are natural: station id + run id + record (the piece's number within its run; the
// id the operator sees, "Q17", can repeat) names a piece wherever it is, so storing it
// twice changes nothing. Times are the station's local time with its offset from UTC then,
// ISO 8601 ("2026-12-13T09:30:00.125+01:00"): the hour repeated when summer time ends, and
// stations in other time zones, are told apart.
// The schema's version is kept in `schema_version`, beside the oldest version whose
// programs can still write into these tables (`writable_from`); the program creates the
// tables when they are missing and brings an older version up to its own. A program finding
// a newer version writes into it while that allows its own version: the stations of a line
// need not all be upgraded at once.
constexpr int ResultsSchemaVersion = 6;
// Version 3 names pieces by their record numbers, which no older program writes; versions 4
// to 6 only add tables and columns that version 3 leaves alone.
constexpr int ResultsSchemaWritableFrom = 3;

// The `result` column's text: "major" or "minor".
QString ResultName(bool major);

// `time` as the tables keep it: local time and its offset from UTC.
QString ResultsTimeText(const QDateTime &time);
// The moment a local time text without an offset ("2026-10-25T02:30:00.000", as stores of
// version 1 and 2 kept it) names in the station's time zone; invalid when it names none.
// Where the clock showed that time twice (the hour repeated when summer time ends) or never
// (the hour skipped when it begins), the offset in force before the change counts: the first
// of the two passes, and in the gap the time as if the clock had not been put forward yet.
QDateTime ResultsLocalTime(const QString &text);
// SQL for the moment a time text in `column` (or a bound "?") names, to compare and order by:
// texts of other offsets do not sort as text.
QString ResultsInstant(const QSqlDatabase &db, const QString &column);

// The version of the tables on `db` (0: none yet) and the oldest version of a program that
// may write into them; an empty text, or why they cannot be read (`busy` set when another
// connection changes them just now).
QString ReadResultsVersion(QSqlDatabase &db, int *version, int *writableFrom,
                           bool *busy = nullptr);

// How the tables are made or upgraded.
struct ResultsSchemaUpgrade
{
    // The central database: wait for another station that makes or upgrades them, or
    // (false) leave the work to it and return at once, `busy` set.
    bool waitForOthers = true;
    // Told before each step of an upgrade: the step (1 = first) and how many there are.
    std::function<void(int step, int steps)> progress;
};

// Creates or upgrades the tables on `db` in one transaction; an empty text, or what failed.
// Tables of a newer version are used as they are when they allow this program's version,
// else refused; they are never changed.
QString PrepareResultsSchema(QSqlDatabase &db, const ResultsSchemaUpgrade &how = {},
                             bool *busy = nullptr);
// For a reader that changes nothing: an empty text when the tables on `db` can be read by
// this program as they are, or why not (none yet, an older version, a newer one it cannot
// read).
QString CheckResultsSchema(QSqlDatabase &db);
