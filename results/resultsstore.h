#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// The run a piece belongs to, as the station knows it when the piece is stored.
struct ResultsRun
{
    QString program;     // the test program's file name
    QString programHash; // of the program as measured, edits not saved included
    QString dataFile;    // empty: no data file was open
    QString dataFileStart; // the data file's first line
    QString component;
    QString order;
    QString buildDescription;
    QString size;
};

// One result of a piece: the value in the unit of the step's limits, as the data file
// stores it; none when the result is over range or unreadable (`overrange`).
struct ResultsMeasurement
{
    int step = 0;
    bool major = true;
    std::optional<double> value;
    QString unit;
    std::optional<double> low;
    std::optional<double> high;
    bool pass = false;
    bool overrange = false;
};

// A run rule that a piece's result broke: the rule's number (1 to 4) and the plotted values
// of the pattern, oldest first, as text ("1.021 1.034").
struct ResultsAlarm
{
    int step = 0;
    bool major = true;
    int rule = 0;
    QString values;
};

struct ResultsPiece
{
    QString pieceId; // as in the data file, e.g. "Q17"; can repeat within a run
    bool passed = false;
    QDateTime started;
    qint64 cycleMs = 0;
    // Its place among the data file's pieces (1 = first); none when the data file did not
    // take it.
    std::optional<qint64> dataFilePiece;
    // What the piece is in its data file, wherever the file lies (DataFilePieceKey); empty
    // when the data file did not take it.
    QString dataFileKey;
    // Added from the data file afterwards (a catch-up or an import), not stored as tested.
    bool recovered = false;
    QList<ResultsMeasurement> measurements;
    QList<ResultsAlarm> alarms; // stored with the piece, in its transaction
};

// The results store on the station: `Database/results.sqlite` of the station folder, beside
// the data files. Every counted piece goes in with its results in one transaction, also one
// the data file did not take; a run row names the program, the hash of the program as
// measured, the data file and the header texts. The station
// has a stable id of its own, kept in `Database/station.id`.
class ResultsStore
{
public:
    ResultsStore() = default;
    ~ResultsStore();
    ResultsStore(const ResultsStore &) = delete;
    ResultsStore &operator=(const ResultsStore &) = delete;

    static QString stationDatabasePath();
    static QString stationIdPath();

    // Opens the store at `path`, creating or upgrading its tables, with the station id kept
    // in `idPath`. An empty text, or what is wrong, naming the file.
    QString open(const QString &path = stationDatabasePath(), const QString &idPath = stationIdPath());
    void close();
    bool isOpen() const { return !m_connection.isEmpty(); }
    QString path() const { return m_path; }
    QString connectionName() const { return m_connection; }
    QString stationId() const { return m_stationId; }

    // Stores a counted piece of `run` in one transaction; an empty text, or what failed.
    QString storePiece(const ResultsRun &run, const ResultsPiece &piece);
    // Stores the pieces of `run` in one transaction: all or none.
    QString storePieces(const ResultsRun &run, const QList<ResultsPiece> &pieces);
    // What the store holds of the data file begun with `startLine`: `keys` counts its pieces
    // by their keys, under whatever path or run they came; `places` are the places (1 =
    // first) of the pieces stored without a key at the path `dataFile`.
    QString heldDataFilePieces(const QString &dataFile,
                               const QString &startLine,
                               QHash<QString, qint64> *keys,
                               QSet<qint64> *places);
    // How long the last storePiece took, in milliseconds.
    double lastStoreMs() const { return m_lastStoreMs; }

    // The time text the store keeps: local time with its offset from UTC.
    static QString timeText(const QDateTime &time);

private:
    QString readOrMakeStationId(const QString &idPath);
    QString startRun(const ResultsRun &run, const QString &time);
    QString writePieces(const ResultsRun &run, const QList<ResultsPiece> &pieces);
    // Writes the log back into the store and cuts it to nothing; false when it could not.
    bool truncateLog();
    // The piece's rows in the run being stored, inside the caller's transaction.
    QString insertPiece(qint64 record, const ResultsPiece &piece);

    QString m_connection;
    QString m_path;
    QString m_stationId;
    // The run being stored: a new one when the program, data file or header texts change.
    QString m_runKey;
    QString m_runId;
    // The record number of the run's last piece stored.
    qint64 m_lastRecord = 0;
    double m_lastStoreMs = 0;
};
