#pragma once

#include "link/controllerlink.h"
#include "link/linklog.h"
#include "link/simulatordevice.h"
#include "sim/simstation.h"
#include "tests/support/teststation.h"

#include <QFile>
#include <QStringList>

// A station folder with a fixture file of the test's own, the traffic log and a link.
// The default fixture is one inductor of 1 mH with 2 ohm winding resistance between the
// measuring terminals, without noise: at 1 kHz it reads "1.00000E-3, 3.1416" (L, Q).
class LinkTestStation
{
public:
    static QByteArray fixture(const QByteArray &faults = "[]", int address = 6)
    {
        return R"({ "analyser": { "gpibAddress": )" + QByteArray::number(address) + R"( },
                    "noise": { "scale": 0 },
                    "terminals": [1, 2, 0, 0],
                    "components": [ { "type": "inductor", "channels": [1, 2],
                                      "inductance": 0.001, "resistance": 2 } ],
                    "faults": )"
               + faults + " }";
    }

    explicit LinkTestStation(const QByteArray &fixtureJson = fixture(),
                             const LinkSettings &settings = {})
    {
        QFile file(station.path(QStringLiteral("Database/simulator.json")));
        m_ready = station.isValid() && file.open(QIODevice::WriteOnly | QIODevice::Truncate)
                  && file.write(fixtureJson) == fixtureJson.size();
        file.close();
        m_ready = m_ready && LinkLog::instance().open(logPath()).isEmpty();
        link.setSettings(settings);
        ShowFtErrors = true;
    }
    ~LinkTestStation()
    {
        link.close();
        LinkLog::instance().close();
    }

    bool isReady() const { return m_ready; }
    QString logPath() const { return station.path(QStringLiteral("link.log")); }

    // The lines sent (">") and received ("<"), without the link's events.
    QStringList traffic() const
    {
        QStringList lines;
        QFile file(logPath());
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return lines;
        for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
            const QString rest = line.mid(10);
            if (rest.startsWith(QLatin1String(" > ")) || rest.startsWith(QLatin1String(" < ")))
                lines.append(line);
        }
        return lines;
    }

    // The simulated station behind the in-process transport.
    SimStation &sim() { return static_cast<SimulatorDevice *>(link.handle().device())->station(); }

    // One query: the command, then the reply.
    QString query(const QString &command)
    {
        link.SendCommand(command);
        link.ReadReply();
        return link.ReplyBuffer();
    }

    TestStation station;
    ControllerLink link;

private:
    bool m_ready = false;
};

// A log line as the traffic log writes it.
inline QString logLine(qint64 ms, char direction, const QString &text)
{
    return QStringLiteral("%1 %2 Prologix %3").arg(ms, 10).arg(QLatin1Char(direction)).arg(text);
}
