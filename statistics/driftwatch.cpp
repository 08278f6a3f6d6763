#include "statistics/driftwatch.h"

#include "results/resultsschema.h"
#include "run/runcontroller.h"
#include "statistics/frozenbaselines.h"
#include "statistics/runrules.h"

#include <QSqlDatabase>
#include <QStringList>

#include <memory>

namespace {

int checkKey(int step, bool major)
{
    return step * 2 + (major ? 0 : 1);
}

} // namespace

DriftWatch::DriftWatch(ResultsStore &store)
    : m_store(store)
{
}

void DriftWatch::restart(const ResultsRun &run)
{
    m_programKey = run.program + QLatin1Char('\n') + run.programHash;
    m_checks.clear();
    m_frozen.clear();
    if (m_store.isOpen()) {
        // Without them the limits form from the first pieces: a watch that cannot read the
        // store still watches.
        LoadBaselines(QSqlDatabase::database(m_store.connectionName()),
                      run.program,
                      m_store.stationId(),
                      &m_frozen);
    }
}

void DriftWatch::check(const ResultsRun &run, ResultsPiece &piece)
{
    if (run.program + QLatin1Char('\n') + run.programHash != m_programKey)
        restart(run);
    for (const ResultsMeasurement &m : std::as_const(piece.measurements)) {
        const int key = checkKey(m.step, m.major);
        auto found = m_checks.find(key);
        if (found == m_checks.end()) {
            const std::optional<ChartBaseline> frozen = FrozenBaseline(m_frozen, m.step, m.major);
            found = m_checks.insert(key, DriftCheck(frozen ? frozen->subgroupSize : 1, frozen));
        }
        DriftCheck &drift = found.value();
        const RunRuleHits hits = drift.add(m.value);
        for (const RunRuleHit &hit : hits) {
            QStringList values;
            for (qsizetype point = hit.first; point <= hit.last; ++point)
                values << QString::number(drift.pointValue(point), 'g', 6);
            piece.alarms.append(
                {m.step, m.major, int(hit.rule), values.join(QLatin1Char(' '))});
        }
    }
}

void DriftWatch::attach(TRunController &controller, ResultsStore &store)
{
    auto watch = std::make_shared<DriftWatch>(store);
    controller.setPieceWatch([watch](const ResultsRun &run, ResultsPiece &piece) {
        const DriftWatchMode mode = SystemSettings().driftWatch;
        if (mode == DriftWatchMode::Off)
            return false;
        watch->check(run, piece);
        return mode == DriftWatchMode::Stop && !piece.alarms.isEmpty();
    });
}

QString DriftAlarmText(const ResultsAlarm &alarm)
{
    return QStringLiteral("step %1 %2 rule %3 (%4): %5")
        .arg(alarm.step)
        .arg(ResultName(alarm.major))
        .arg(alarm.rule)
        .arg(RunRuleText(RunRule(alarm.rule)), alarm.values);
}

QString DriftAlarmLine(const QString &pieceId, const ResultsAlarm &alarm)
{
    return QStringLiteral("alarm: %1 %2").arg(pieceId, DriftAlarmText(alarm));
}
