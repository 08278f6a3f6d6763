#pragma once

#include "cli/headlessrun.h"
#include "link/linklog.h"
#include "tests/link/linktestsupport.h"
#include "tests/support/testfiles.h"

#include <QTextStream>

// A test station on the shipped fixture (noise and all) whose settings name `central` as
// the line's database (none when empty), and production passes run on it.
inline bool PrepareReplicatingStation(LinkTestStation &t, const QString &central = {})
{
    LinkLog::instance().close();
    const QString settingsPath = t.station.path(QStringLiteral("ravik.dsf"));
    QByteArray settings = readBytes(settingsPath);
    if (!settings.contains("CentralDatabase=;"))
        return false;
    settings.replace("CentralDatabase=;", "CentralDatabase=" + central.toUtf8() + ";");
    return writeBytes(settingsPath, settings)
           && writeBytes(t.station.path(QStringLiteral("Database/simulator.json")),
                         readBytes(QStringLiteral(":/station/Database/simulator.json")));
}

// `passes` pieces of `program` (the demo inductor's by default) in virtual time, into the
// station's "lot.csv"; the run's exit status.
inline int RunStationPasses(LinkTestStation &t, int passes,
                            const QString &program = QStringLiteral("Inductor.ziz"))
{
    QString text;
    QTextStream out(&text);
    return RunHeadless({program, "--passes", QString::number(passes), "--data",
                        t.station.path(QStringLiteral("lot.csv")), "--virtual-time", "--station",
                        t.station.path()},
                       out);
}
