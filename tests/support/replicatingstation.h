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

// `passes` pieces of the demo inductor program in virtual time; the run's exit status.
inline int RunStationPasses(LinkTestStation &t, int passes)
{
    QString text;
    QTextStream out(&text);
    return RunHeadless({"Inductor.ziz", "--passes", QString::number(passes), "--data",
                        t.station.path(QStringLiteral("lot.csv")), "--virtual-time", "--station",
                        t.station.path()},
                       out);
}
