#pragma once

#include "base/stationlock.h"
#include "base/virtualwaitservice.h"

#include <QString>

#include <optional>

class ControllerLink;
class Driver7180;
class FixtureControl;
class TTestProgram;

// The exit status of a headless command that could not do its work.
constexpr int HeadlessExitError = 2;
// Tells the operator `text` as an error (standard error) and gives HeadlessExitError.
int HeadlessError(const QString &text);

// What every headless command sets up before its work and undoes when it ends: the
// station folder, the virtual clock when asked for, the translation texts, the settings
// and the folders they name.
class THeadlessStation final
{
public:
    THeadlessStation() = default;
    ~THeadlessStation();
    THeadlessStation(const THeadlessStation &) = delete;
    THeadlessStation &operator=(const THeadlessStation &) = delete;

    // A command that only reads finds the station as it is: a folder that holds no station
    // (a mistyped path) is refused, never made one. A command that writes the station's
    // files or store holds its lock, as the window does, or is refused while another
    // program holds it: `Work` (runs and sweeps) makes a missing station, `Store` (what
    // writes the results store) finds it as it is.
    enum Use { Work, ReadOnly, Store };

    // `stationDir` empty: the default station folder. Empty, or what is wrong.
    QString open(const QString &stationDir, bool virtualTime, Use use = Work);

private:
    std::optional<StationLock> m_lock;
    WaitService *m_previousClock = nullptr;
    std::optional<VirtualWaitService> m_virtualClock;
    bool m_textsCreated = false;
};

// The path of a file named on the command line: a name without a folder that is not in the
// working folder is looked for in `folder`.
QString HeadlessInputPath(const QString &named, const QString &folder);

// Loads the test file `named` into `program` with its path and name. A name without a
// folder that is not in the working folder is looked for in the station's test file
// folder. Empty, or what is wrong.
QString LoadHeadlessProgram(const QString &named, TTestProgram &program);

// Installs the fixture's scanner, opens the analyser link of the settings and prepares
// the analyser. Empty, or what is wrong; `consequence` ends that text ("nothing is run").
QString OpenHeadlessAnalyser(ControllerLink &link,
                             Driver7180 &driver,
                             FixtureControl &fixture,
                             const QString &consequence);
