#pragma once

#include "config/systemsettings.h"
#include "results/resultsbaselines.h"
#include "results/resultsstore.h"
#include "statistics/driftcheck.h"

#include <QHash>
#include <QList>
#include <QString>

class TRunController;

// The drift watch: after each counted piece every result of the test program goes through
// its CUSUM (see driftcheck.h) against a frozen baseline from the results store, or limits
// formed from the first pieces of the program tested since the watch began, which are then
// kept as the result's frozen limits (so the control charts show what the watch judges by).
// Limits frozen while the program runs hold from the next piece on. A shift signalled is
// added to the piece as an alarm, stored with it.
class DriftWatch
{
public:
    // `store` gives the frozen baselines when it is open.
    explicit DriftWatch(ResultsStore &store);

    // Adds to `piece` the alarms its results raise. A program other than the last one
    // (another file, or the same edited) starts every check afresh.
    void check(const ResultsRun &run, ResultsPiece &piece);

    // Watches the pieces `controller` counts while the setting asks for it ("Warn" or
    // "Stop", read at each piece); "Stop" ends the automode after a piece with an alarm.
    static void attach(TRunController &controller, ResultsStore &store);

private:
    void restart(const ResultsRun &run);
    // Reads the frozen baselines again; a result whose baseline changed starts afresh.
    void refreshFrozen(const QString &program);
    // Keeps limits the watch formed from a result's first pieces as its frozen ones.
    void keepFormed(const QString &program, int step, bool major, const ChartBaseline &baseline);

    ResultsStore &m_store;
    QString m_programKey;
    QList<StoredBaseline> m_frozen;
    std::optional<quint64> m_frozenGeneration; // of the baselines read
    // By step times 2, plus 1 for the minor result.
    QHash<int, DriftCheck> m_checks;
};

// An alarm as a headless run prints it: "alarm: Q17 step 3 major rule 6 (cumulative sum: the
// mean has shifted up): 1.0312 1.0297 1.0301", the values since the sum began to rise.
QString DriftAlarmLine(const QString &pieceId, const ResultsAlarm &alarm);
// The same for the operator, without the "alarm:" prefix.
QString DriftAlarmText(const ResultsAlarm &alarm);
