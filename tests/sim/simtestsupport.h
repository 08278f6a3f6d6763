#pragma once

#include "sim/simconfig.h"
#include "sim/simstation.h"

#include <QByteArray>
#include <QString>
#include <QtTest>

#include <memory>

// A simulated station built from a fixture text, driven with explicit times.
inline std::unique_ptr<SimStation> makeStation(const QByteArray &json)
{
    SimConfig config;
    QString error;
    if (!SimConfig::parse(json, QStringLiteral("test fixture"), &config, &error)) {
        qWarning("%s", qPrintable(error));
        return nullptr;
    }
    return std::make_unique<SimStation>(config);
}

// Sends the lines at `now`; the controller is set up as the link sets it up.
inline void sendLines(SimStation &station, const QByteArrayList &lines, qint64 now)
{
    for (const QByteArray &line : lines)
        station.receive(line + '\n', now);
}

inline void setUpController(SimStation &station, int address = 6)
{
    sendLines(station,
              {"++addr " + QByteArray::number(address),
               "++mode 1",
               "++eos 2",
               "++eoi 1",
               "++eot_char 10",
               "++eot_enable 1",
               "++auto 0",
               "++read_tmo_ms 3000"},
              0);
}

// Sends a message to the analyser at `now` and reads its answer with "++read eoi" at the
// same time; returns what the controller passes on by `until`.
inline QByteArray ask(SimStation &station, const QByteArray &message, qint64 now, qint64 until)
{
    sendLines(station, {message, "++read eoi"}, now);
    return station.takeOutput(until);
}
