#pragma once

#include "config/systemsettings.h"
#include "results/resultsbaselines.h"
#include "results/resultsstore.h"
#include "statistics/driftcheck.h"

#include <QHash>
#include <QList>
#include <QString>

class TRunController;

// The drift watch: after each counted piece every result of the test program is checked
// against its control limits with the run rules (a frozen baseline from the results store,
// or the first pieces of the program tested since the watch began). What a piece breaks is
// added to it as alarms, stored with it.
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

    ResultsStore &m_store;
    QString m_programKey;
    QList<StoredBaseline> m_frozen;
    // By step times 2, plus 1 for the minor result.
    QHash<int, DriftCheck> m_checks;
};

// An alarm as a headless run prints it: "alarm: Q17 step 3 major rule 2 (two of three
// consecutive points beyond 2 sigma on the same side): 1.0312 1.0297".
QString DriftAlarmLine(const QString &pieceId, const ResultsAlarm &alarm);
// The same for the operator, without the "alarm:" prefix.
QString DriftAlarmText(const ResultsAlarm &alarm);
