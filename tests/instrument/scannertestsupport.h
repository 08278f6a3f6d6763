#pragma once

#include "base/mainstate.h"
#include "base/stationfolder.h"
#include "config/adapterreflist.h"
#include "instrument/fixturecontrol.h"
#include "instrument/scanner.h"
#include "instrument/simscannerport.h"
#include "instrument/startinput.h"
#include "sim/simscannerbox.h"
#include "sim/simscannerinput.h"
#include "tests/instrument/drivertestsupport.h"

#include <QFile>
#include <QMap>

// The driver on the simulated station with the fixture control of `kind` ("Control="),
// simulated boxes, the main state and a start function that counts the passes it starts.
class ScannerTestStation
{
public:
    explicit ScannerTestStation(int kind, const QByteArray &fixture = LinkTestStation::fixture())
        : d(fixture)
    {
        SystemSettings().ControlKind = kind;
        settings.Interface = QStringLiteral("SIMULATOR");
        settings.ControlKind = kind;
        AdapterRefList().reset();
        SimScannerInput::instance().release();
        control = std::make_unique<FixtureControl>(settings, d.t.link, state);
        control->install(d.driver, [this] {
            ++passes;
            if (duringPass)
                duringPass();
            // The run controller leaves the start trigger Idle after a pass.
            state.startTriggerState = stIdle;
        });
    }

    bool isReady() const { return d.isReady(); }
    Scanner &scanner() { return *control->scanner(); }
    SimScannerBox &box() { return *control->simulatedBox(); }
    SimScannerPort &port() { return *control->simulatedPort(); }
    SimFixture &fixture() { return d.t.sim().fixture(); }
    ScriptedOperator &op() { return d.t.station.op; }

    // The decoded channel of `terminal` on whichever simulated hardware the kind has.
    int decodedChannel(int terminal) const
    {
        if (control->simulatedPort())
            return control->simulatedPort()->terminalChannel(terminal);
        return control->simulatedBox()->terminalChannel(terminal);
    }
    // The box writes since the last clear, as hex texts ("2F AF 2F"); the parallel port's
    // bytes as one text.
    QStringList writes() const
    {
        QStringList texts;
        if (control->simulatedPort()) {
            if (!control->simulatedPort()->written().isEmpty())
                texts << QString::fromLatin1(
                    control->simulatedPort()->written().toHex(' ').toUpper());
            return texts;
        }
        for (const QByteArray &write : control->simulatedBox()->writes())
            texts << QString::fromLatin1(write.toHex(' ').toUpper());
        return texts;
    }
    void clearWrites()
    {
        if (control->simulatedPort())
            control->simulatedPort()->clearRecords();
        else
            control->simulatedBox()->clearRecords();
    }
    QStringList faults() const
    {
        return control->simulatedPort() ? control->simulatedPort()->faults()
                                        : control->simulatedBox()->faults();
    }

    // Loads an adapter list wiring contact k to `channels[k]`, others to k.
    bool loadAdapter(const QMap<int, int> &channels)
    {
        QByteArray text = "Jan 15, 2024;10:30:00 AM;T.ziz;T.ada;\r\n";
        for (int contact = 1; contact <= TAdapterRefList::ContactCount; ++contact)
            text += QByteArray::number(contact) + '-'
                    + QByteArray::number(channels.value(contact, contact)) + ";\r\n";
        const QString path = d.t.station.path(QStringLiteral("T.ada"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            return false;
        file.close();
        return AdapterRefList().load(path).isEmpty();
    }

    DriverTestStation d;
    MainState state;
    TSystemSettings settings;
    std::unique_ptr<FixtureControl> control;
    int passes = 0;
    std::function<void()> duringPass;
};
