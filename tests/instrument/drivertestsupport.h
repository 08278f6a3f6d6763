#pragma once

#include "config/systemsettings.h"
#include "instrument/driver7180.h"
#include "testprogram/testprogram.h"
#include "tests/link/linktestsupport.h"

#include <QFile>
#include <QHash>
#include <QPair>
#include <QStringList>

// Records the driver's scanner calls in order, e.g. "rest 0", "connect 3 12".
class RecordingScanner final : public Scanner
{
public:
    QStringList calls;

    void StartScannerBox() override { calls << QStringLiteral("start"); }
    void MaintainScannerBox() override { calls << QStringLiteral("maintain"); }
    void ResetSwitchingCounter() override { calls << QStringLiteral("reset counter"); }
    void SetRelayRest(RelayRest state) override
    {
        calls << QStringLiteral("rest %1").arg(int(state));
    }
    void ConnectTerminal(int terminal, int contact) override
    {
        calls << QStringLiteral("connect %1 %2").arg(terminal).arg(contact);
    }
};

// The driver on the simulated station through the real link, in virtual time, with the
// traffic log to read back what reached the analyser.
class DriverTestStation
{
public:
    explicit DriverTestStation(const QByteArray &fixture = LinkTestStation::fixture())
        : t(fixture)
    {
        SystemSettings() = TSystemSettings();
        m_ready = t.isReady() && t.link.OpenGpibUsbController();
        sent();
    }

    bool isReady() const { return m_ready; }

    // The analyser commands sent since the last call (the controller's "++" lines left
    // out), each with the virtual time it was sent at.
    QList<QPair<qint64, QString>> sentTimed()
    {
        QList<QPair<qint64, QString>> lines;
        const QStringList traffic = t.traffic();
        for (qsizetype i = m_seen; i < traffic.size(); ++i) {
            const QString &line = traffic.at(i);
            static const QString sentMark = QStringLiteral(" > Prologix ");
            if (line.mid(10, sentMark.size()) != sentMark)
                continue;
            const QString text = line.mid(10 + sentMark.size());
            if (!text.startsWith(QLatin1String("++")))
                lines.append({line.left(10).trimmed().toLongLong(), text});
        }
        m_seen = traffic.size();
        return lines;
    }
    QStringList sent()
    {
        QStringList texts;
        for (const auto &line : sentTimed())
            texts.append(line.second);
        return texts;
    }

    // Measures `step` of the program.
    void measure(int step)
    {
        program.CurrentStep = step;
        driver.MeasureStep();
    }

    LinkTestStation t;
    TTestProgram program;
    Driver7180 driver{program, t.link};

private:
    bool m_ready = false;
    qsizetype m_seen = 0;
};

// A normal step with the defaults of a new step but contacts 1 and 2, changed where
// `changes` says.
inline void setNormalStep(TTestProgram &program, int step, const QHash<int, QString> &changes = {})
{
    static const QStringList defaults{"S1", "Normal", "1 KHz",  "50 mVac", "0 mAdc", "BIAS OFF",
                                      "L",  "0",      "0",      "mH",      "OFF",    "0",
                                      "0",  "Ohm",    "Series", "Medium",  "1",      "0",
                                      "2",  "0",      "",       "",        "0 Sec.", ""};
    for (int field = 1; field <= defaults.size(); ++field)
        program.SetField(field, step, changes.value(field, defaults.at(field - 1)));
    program.SetField(1, step, QStringLiteral("S%1").arg(step));
    program.StepCount = qMax(program.StepCount, step);
}

// A transformer step with the defaults of a new step but contacts 1 to 4, changed where
// `changes` says.
inline void
setTransformerStep(TTestProgram &program, int step, const QHash<int, QString> &changes = {})
{
    static const QStringList defaults{"S1",
                                      "Transformer",
                                      "1 KHz",
                                      "50 mVac",
                                      "RATIO",
                                      "NS/NP",
                                      "Medium",
                                      "",
                                      "0",
                                      "0",
                                      "N",
                                      "1",
                                      "2",
                                      "3",
                                      "4",
                                      ""};
    for (int field = 1; field <= defaults.size(); ++field)
        program.SetField(field, step, changes.value(field, defaults.at(field - 1)));
    program.SetField(1, step, QStringLiteral("S%1").arg(step));
    program.StepCount = qMax(program.StepCount, step);
}

// A fixture whose analyser answers the listed triggers with the given texts instead of
// measuring; other triggers measure the default 1 mH inductor.
inline QByteArray scriptedFixture(const QList<QPair<int, QByteArray>> &answers)
{
    QByteArray faults = "[";
    for (const auto &answer : answers) {
        if (faults.size() > 1)
            faults += ',';
        faults += R"({ "trigger": )" + QByteArray::number(answer.first)
                  + R"(, "kind": "garbage", "text": ")" + answer.second + R"(" })";
    }
    return LinkTestStation::fixture(faults + ']');
}

// A 10:1 transformer of 100 and 10 turns, primary on terminals 1 and 2, secondary on 3
// and 4, without noise.
inline QByteArray transformerFixture()
{
    return R"({ "noise": { "scale": 0 }, "terminals": [1, 2, 3, 4],
                "components": [ { "type": "transformer", "primary": [1, 2],
                                  "secondary": [3, 4], "inductance": 0.01,
                                  "resistance": 1.5, "primaryTurns": 100,
                                  "secondaryTurns": 10 } ] })";
}
