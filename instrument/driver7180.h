#pragma once

#include "instrument/resultreply.h"
#include "instrument/scanner.h"
#include "instrument/sentsettings.h"
#include "instrument/stepresult.h"

#include <QObject>
#include <QString>

class ControllerLink;
class TStepEditor;
class TTestFileCommands;
class TTestProgram;

// The driver of the 7180 analyser (and the 7185, driven alike): turns the fields of a
// test step into the analyser's commands, sends only the settings that changed since the
// step measured before, triggers, reads and parses the reply and evaluates it against the
// step's limits. It reaches the analyser only through the controller link and the fixture
// only through the scanner. One instance for the whole program; used from the main thread.
class Driver7180 final : public QObject
{
    Q_OBJECT
public:
    enum BiasSourceKind { BiasOffSource = 1, InternalBias = 2, ExternalBiasSource = 3 };
    enum StepKind { NormalStep = 0, TransformerStep = 1 };
    static constexpr int Tries = 3;
    // A DC delay runs for more than 0 and less than this many seconds.
    static constexpr int DcDelayLimit = 3600;

    Driver7180(TTestProgram &program, ControllerLink &link, QObject *parent = nullptr);

    // The controller link the analyser is reached through.
    ControllerLink &link() const { return m_link; }

    // The scanner of the configured kind (not owned); nullptr: none, nothing is switched.
    void setScanner(Scanner *scanner) { m_scanner = scanner; }

    // Start-up, once, after the settings are read: opens the controller of the settings and
    // the scanner box.
    void InitInstrument();
    // Start-up, right after InitInstrument: the basic set-up and a fresh driver state. The
    // caller sets the start trigger idle afterwards.
    void PrepareInstrument();
    // The analyser's basic set-up from the settings (also the setup dialog's OK, Apply and
    // Default). The next measurement sends every step setting again.
    void BasicSetup();
    void BiasOff();
    // Read back what the analyser uses, into LevelReading, BiasReading, FrequencyReading.
    void QueryLevel();
    void QueryBias();
    void QueryFrequency();

    // Measures the program's current step: results in StepResult, MeasuredKind, StepFail.
    void MeasureStep();

    // The value text of field `field` of step `step`; translating the bias on/off field of
    // a normal step sets BiasSource and ExternalBias.
    QString BuildSettingCommand(int field, int step);

    TSentSettings &sentSettings() { return m_sent; }
    const TSentSettings &sentSettings() const { return m_sent; }
    void ResetSentSettings() { m_sent.ResetSentSettings(); }
    void RememberNormalStep(int step);
    void RememberTransformerStep(int step);
    // Step insert, delete and change, an opened program, a single TEST and a sweep start:
    // the next measurement sends every setting again.
    void markSettingsStale() { m_sent.invalidate(); }
    // Connects the step and file commands that make the settings stale.
    void followProgramEdits(const TStepEditor &editor, const TTestFileCommands &commands);

    // The text the DC delay shows for `seconds` remaining.
    static QString DcDelayText(int seconds);

    // Driver state read and set by the run controller and the sweep.
    int BiasSource = BiasOffSource;
    bool ExternalBias = false;
    bool SweepActive = false;
    bool SkipDcDelay = false;
    // Remaining seconds of a running DC delay; Escape in the sweep window sets it to 1.
    int DcDelayCount = 0;
    int MeasuredKind = NormalStep;
    bool StepFail = false;
    QString LevelReading;
    QString BiasReading;
    QString FrequencyReading;
    TResultHistory History;
    TStepResult StepResult;

signals:
    // The model line of the splash window (`CVModel`).
    void modelTextChanged(const QString &text);
    // The progress line of the splash window: what the start-up is waiting for.
    void progressTextChanged(const QString &text);
    // A DC delay begins (true) or ends (false): the main and sweep windows are disabled
    // meanwhile and show the delay fields (`dcdelaynorshow`, `dcdelayshow`).
    void dcDelayActiveChanged(bool active);
    // " 5 Sec. DC delay time active", once when the delay begins and at every second.
    void dcDelayTextChanged(const QString &text);

private:
    QString field(int field, int step) const;
    void send(const QString &command);
    void sendSetting(const QString &prefix, int field, int step);
    QString query(const QString &command);

    // Why a value of `step` cannot be sent to the analyser as the step asks; empty when
    // every value it sends can.
    QString settingProblem(int step) const;
    // Fails `step` without measuring it, as an over-range result, and says why.
    void refuseStep(int step, const QString &problem);
    void measureNormalStep(int step);
    void switchNormalContacts(int step);
    void sendNormalSettings(int step);
    void sendBiasSource(int step);
    void DcDelay(int step);
    void measureTransformerStep(int step);
    void sendTransformerSettings(int step);
    void ReadResult(bool singleResult);
    void evaluate(TResultKind which, int step);

    TTestProgram &m_program;
    ControllerLink &m_link;
    Scanner *m_scanner = nullptr;
    TSentSettings m_sent;
};
