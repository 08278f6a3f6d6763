#include "statistics/driftwatch.h"

#include "results/resultsschema.h"
#include "run/runcontroller.h"
#include "statistics/frozenbaselines.h"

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
    m_frozenGeneration.reset();
}

void DriftWatch::refreshFrozen(const QString &program)
{
    // Read again only when some baseline was stored since they were read.
    if (m_frozenGeneration == BaselineGeneration())
        return;
    m_frozenGeneration = BaselineGeneration();
    // Without them the limits form from the first pieces: a watch that cannot read the
    // store still watches.
    QList<StoredBaseline> frozen;
    if (!m_store.isOpen()
        || !LoadBaselines(QSqlDatabase::database(m_store.connectionName()),
                          program,
                          m_store.stationId(),
                          &frozen)
                .isEmpty())
        return;
    const auto stamps = [](const QList<StoredBaseline> &baselines) {
        QHash<int, QString> byKey;
        for (const StoredBaseline &b : baselines)
            byKey.insert(checkKey(b.step, b.major),
                         QStringLiteral("%1 %2 %3 %4")
                             .arg(b.frozen)
                             .arg(b.centre, 0, 'g', 17)
                             .arg(b.sigmaWithin, 0, 'g', 17)
                             .arg(b.subgroupSize));
        return byKey;
    };
    const QHash<int, QString> before = stamps(m_frozen);
    const QHash<int, QString> now = stamps(frozen);
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        if (before.value(it.key()) != it.value())
            m_checks.remove(it.key());
    }
    m_frozen = frozen;
}

void DriftWatch::check(const ResultsRun &run, ResultsPiece &piece)
{
    if (run.program + QLatin1Char('\n') + run.programHash != m_programKey)
        restart(run);
    refreshFrozen(run.program);
    for (const ResultsMeasurement &m : std::as_const(piece.measurements)) {
        const int key = checkKey(m.step, m.major);
        auto found = m_checks.find(key);
        if (found == m_checks.end()) {
            const std::optional<ChartBaseline> frozen = FrozenBaseline(m_frozen, m.step, m.major);
            found = m_checks.insert(key, DriftCheck(frozen));
        }
        DriftCheck &drift = found.value();
        const bool forming = !drift.baseline();
        const std::optional<RunRuleHit> hit = drift.add(m.value);
        if (forming && drift.judging())
            keepFormed(run.program, m.step, m.major, *drift.baseline());
        if (hit) {
            QStringList values;
            for (qsizetype point = hit->first; point <= hit->last; ++point)
                values << QString::number(drift.pointValue(point), 'g', 6);
            piece.alarms.append(
                {m.step, m.major, int(hit->rule), values.join(QLatin1Char(' '))});
        }
    }
}

void DriftWatch::keepFormed(const QString &program, int step, bool major,
                            const ChartBaseline &baseline)
{
    // Kept as frozen limits: the charts of the result (here, headless and on the line) show
    // the limits the watch judges by, and a restart does not form them again from pieces
    // that may have drifted meanwhile. The watch goes on without when the store fails.
    if (!m_store.isOpen())
        return;
    StoredBaseline stored = BaselineToStore(step, major, baseline);
    StoreBaseline(QSqlDatabase::database(m_store.connectionName()), m_store.stationId(),
                  program, stored);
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
