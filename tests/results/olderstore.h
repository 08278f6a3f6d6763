#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <ctime>

// The tables as the program of version 2 of the results store wrote them, with two runs of
// a station: run "r1" pieces Q1 (8:00) and Q2 (8:01) after summer time ended on 25 October
// 2026, run "r2" piece Q1 (9:00 on the day before, in summer time; over range in the old
// way: 99999999 as its value). Times are local texts without an offset.
inline bool WriteVersion2Store(QSqlDatabase db)
{
    const QStringList statements = {
        "CREATE TABLE schema_version (version INTEGER NOT NULL)",
        "INSERT INTO schema_version VALUES (2)",
        "CREATE TABLE station (station_id TEXT PRIMARY KEY, host TEXT NOT NULL)",
        "CREATE TABLE run (station_id TEXT NOT NULL, run_id TEXT NOT NULL, program TEXT NOT NULL, "
        "program_hash TEXT NOT NULL, data_file TEXT NOT NULL, started TEXT NOT NULL, "
        "ended TEXT NOT NULL, component TEXT NOT NULL, order_text TEXT NOT NULL, "
        "build TEXT NOT NULL, size TEXT NOT NULL, PRIMARY KEY (station_id, run_id))",
        "CREATE TABLE piece (station_id TEXT NOT NULL, run_id TEXT NOT NULL, "
        "piece_id TEXT NOT NULL, verdict TEXT NOT NULL, started TEXT NOT NULL, "
        "cycle_ms BIGINT NOT NULL, PRIMARY KEY (station_id, run_id, piece_id))",
        "CREATE TABLE measurement (station_id TEXT NOT NULL, run_id TEXT NOT NULL, "
        "piece_id TEXT NOT NULL, step INTEGER NOT NULL, result TEXT NOT NULL, "
        "value DOUBLE PRECISION, unit TEXT NOT NULL, low_limit DOUBLE PRECISION, "
        "high_limit DOUBLE PRECISION, pass INTEGER NOT NULL, "
        "PRIMARY KEY (station_id, run_id, piece_id, step, result))",
        "CREATE INDEX piece_started ON piece (started)",
        "INSERT INTO station VALUES ('s', 'host')",
        "INSERT INTO run VALUES ('s', 'r1', 'Coil.ziz', 'h', 'lot.csv', '2026-10-25T08:00:00.000', "
        "'2026-10-25T08:01:01.000', 'C', 'O', 'B', 'S')",
        "INSERT INTO run VALUES ('s', 'r2', 'Coil.ziz', 'h', 'lot.csv', '2026-10-24T09:00:00.000', "
        "'2026-10-24T09:00:01.000', 'C', 'O', 'B', 'S')",
        // Stored out of their order of testing: the record numbers follow the times.
        "INSERT INTO piece VALUES ('s', 'r1', 'Q2', 'FAIL', '2026-10-25T08:01:00.000', 1000)",
        "INSERT INTO piece VALUES ('s', 'r1', 'Q1', 'PASS', '2026-10-25T08:00:00.000', 1000)",
        "INSERT INTO piece VALUES ('s', 'r2', 'Q1', 'FAIL', '2026-10-24T09:00:00.000', 1000)",
        "INSERT INTO measurement VALUES ('s', 'r1', 'Q1', 1, 'major', 1.0, 'mH', 0.9, 1.1, 1)",
        "INSERT INTO measurement VALUES ('s', 'r1', 'Q2', 1, 'major', 1.2, 'mH', 0.9, 1.1, 0)",
        "INSERT INTO measurement VALUES ('s', 'r2', 'Q1', 1, 'major', 99999999, 'mH', 0.9, 1.1, 0)",
    };
    QSqlQuery query(db);
    for (const QString &statement : statements) {
        if (!query.exec(statement)) {
            qWarning("%s", qPrintable(statement));
            return false;
        }
    }
    return true;
}

// The pieces as "run record id verdict started", in the order of their runs and records.
// As version 3 upgrades the pieces of WriteVersion2Store in the time zone of Berlin:
inline const QStringList UpgradedPieces = {"r1 1 Q1 PASS 2026-10-25T08:00:00.000+01:00",
                                           "r1 2 Q2 FAIL 2026-10-25T08:01:00.000+01:00",
                                           "r2 1 Q1 FAIL 2026-10-24T09:00:00.000+02:00"};

// The station's time zone for a test: one with summer time.
inline void UseBerlinTime()
{
    qputenv("TZ", "Europe/Berlin");
    tzset();
}

inline QStringList StoredPieces(QSqlDatabase db)
{
    QStringList pieces;
    QSqlQuery query(db);
    if (!query.exec("SELECT run_id, record, piece_id, verdict, started FROM piece "
                    "ORDER BY run_id, record"))
        return {query.lastError().text()};
    while (query.next()) {
        QStringList fields;
        for (int c = 0; c < 5; ++c)
            fields << query.value(c).toString();
        pieces << fields.join(QLatin1Char(' '));
    }
    return pieces;
}
