#pragma once

#include "instrument/fixturetrouble.h"

#include <functional>
#include <memory>

class ControllerLink;
class Driver7180;
class MainState;
class Scanner;
class SimScannerBox;
class SimScannerPort;
class StartInput;
struct TSystemSettings;

// The fixture's switching and the handler's start input for the "Control=" kind of the
// settings: 0 parallel-port scanner, 1 SCAN-371B, 3 parallel-port start input, 4 vacuum
// box start input, 5 SCAN-517. With "Interface=SIMULATOR" the boxes and the port are the
// simulated ones, which switch the fixture of the simulated analyser behind `link`.
//
// Kind 2, the handshake box "KOR-TC" with busy, pass and fail outputs, is not supported:
// the operator is told so once, and the station then has neither scanner nor start input.
//
// A device failure while switching ends the pass in progress (through the state's
// `runStopRequested`), so that piece is not counted.
class FixtureControl final
{
public:
    FixtureControl(const TSystemSettings &settings, ControllerLink &link, MainState &state);
    ~FixtureControl();
    FixtureControl(const FixtureControl &) = delete;
    FixtureControl &operator=(const FixtureControl &) = delete;

    // nullptr for kinds that switch nothing.
    Scanner *scanner() const { return m_scanner.get(); }
    // nullptr for kinds without a start input.
    StartInput *startInput() const { return m_input; }
    // The simulated box or port of a simulated station; nullptr otherwise.
    SimScannerBox *simulatedBox() const { return m_simBox.get(); }
    SimScannerPort *simulatedPort() const { return m_simPort.get(); }

    // Gives the driver the scanner and the system timer the start-input poll. `startPass`
    // starts one pass as the START button does (the run controller's start/stop), and
    // leaves the start trigger Idle when the pass is over.
    void install(Driver7180 &driver, std::function<void()> startPass);

    // Every tick of the system timer: nothing while the start trigger is Busy; a press
    // while Armed starts one pass; a release arms the trigger for the next press.
    void PollStartInput();

private:
    void create(int kind, bool simulated, int portAddress, ControllerLink &link);

    MainState &m_state;
    FixtureTrouble m_trouble;
    std::shared_ptr<SimScannerBox> m_simBox;
    std::shared_ptr<SimScannerPort> m_simPort;
    std::unique_ptr<Scanner> m_scanner;
    std::unique_ptr<StartInput> m_inputOnly;
    StartInput *m_input = nullptr;
    Driver7180 *m_driver = nullptr;
    std::function<void()> m_startPass;
    bool m_polling = false;
};
