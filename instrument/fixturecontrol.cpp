/*
 * Builds the scanner and the start input for the configured control kind, using real USB or
 * parallel-port openers or, for a simulated station, simulated box and port objects it keeps
 * shared. install hands the scanner to the driver and a poll callback to the main state. The
 * destructor takes both back, so neither keeps pointing into a destroyed object. Every device
 * shares one FixtureTrouble, whose stopPass raises the state's run-stop request.
 */
#include "instrument/fixturecontrol.h"

#include "base/mainstate.h"
#include "base/operator.h"
#include "config/systemsettings.h"
#include "instrument/driver7180.h"
#include "instrument/instrumentlogging.h"
#include "instrument/parallelscanner.h"
#include "instrument/parallelstartinput.h"
#include "instrument/scan371b.h"
#include "instrument/scan517.h"
#include "instrument/simscannerport.h"
#include "instrument/vacuumbox.h"
#include "link/controllerlink.h"
#include "link/simscannerdevice.h"
#include "link/simulatordevice.h"
#include "sim/simscannerbox.h"
#include "sim/simstation.h"

#include <QScopeGuard>

namespace {
// The values are the numbers of the settings' "Control=" key.
enum ControlKind {
    parallelScanner = 0,
    scan371B = 1,
    handshakeBox = 2,
    parallelInput = 3,
    vacuumBox = 4,
    scan517 = 5,
};

bool isSimulated(const TSystemSettings &settings)
{
    // Blanks around the text and letter case are ignored.
    return settings.Interface.trimmed().toUpper() == QLatin1String("SIMULATOR");
}
} // namespace

FixtureControl::FixtureControl(const TSystemSettings &settings,
                               ControllerLink &link,
                               MainState &state)
    : m_state(state)
{
    // Returns true only when this call raised the stop request, so a failure during a pass that is
    // already stopping reports no stopped pass.
    m_trouble.stopPass = [&state] {
        const bool wasRunning = !state.runStopRequested;
        state.runStopRequested = true;
        return wasRunning;
    };
    create(settings.ControlKind, isSimulated(settings), settings.PCIAddress, link);
}

FixtureControl::~FixtureControl()
{
    if (m_driver)
        m_driver->setScanner(nullptr);
    if (m_startPass)
        m_state.startInputPoll = nullptr;
}

void FixtureControl::create(int kind, bool simulated, int portAddress, ControllerLink &link)
{
    // The simulated boxes switch the fixture of whichever simulated station the link has
    // open at the time.
    const auto fixture = [&link]() -> SimFixture * {
        // Looked up at every call through dynamic_cast; a link whose device is not simulated gives
        // no fixture.
        auto *device = dynamic_cast<SimulatorDevice *>(link.handle().device());
        return device ? &device->station().fixture() : nullptr;
    };
    const auto boxOpener = [&](SimScannerBox::Kind simKind) -> ScannerBox::Opener {
        if (!simulated)
            return ScannerBox::usbOpener();
        // Kept in m_simBox for simulatedBox() and shared with every device the opener opens.
        m_simBox = std::make_shared<SimScannerBox>(simKind, fixture);
        return [box = m_simBox](FtHandle &handle, const QString &description, QString *error) {
            return SimScannerDevice::open(box, handle, description, error);
        };
    };
    const auto portOpener = [&]() -> ParallelPort::Opener {
        if (!simulated)
            return ParallelPort::systemOpener(portAddress);
        m_simPort = std::make_shared<SimScannerPort>(fixture);
        return SimScannerPort::opener(m_simPort);
    };

    switch (kind) {
    case parallelScanner:
        m_scanner = std::make_unique<ParallelScanner>(portOpener(), m_trouble);
        break;
    case scan371B: {
        // The SCAN-371B and the SCAN-517 are both scanner and start input: m_input borrows the
        // pointer that m_scanner owns.
        auto box = std::make_unique<Scan371B>(boxOpener(SimScannerBox::Scan371B), m_trouble);
        m_input = box.get();
        m_scanner = std::move(box);
        break;
    }
    case parallelInput:
        // Input-only kinds are owned by m_inputOnly and leave m_scanner empty, so the driver
        // switches nothing.
        m_inputOnly = std::make_unique<ParallelStartInput>(portOpener(), m_trouble);
        m_input = m_inputOnly.get();
        break;
    case vacuumBox:
        m_inputOnly = std::make_unique<VacuumBox>(boxOpener(SimScannerBox::VacuumBox), m_trouble);
        m_input = m_inputOnly.get();
        break;
    case scan517: {
        auto box = std::make_unique<Scan517>(boxOpener(SimScannerBox::Scan517), m_trouble);
        m_input = box.get();
        m_scanner = std::move(box);
        break;
    }
    // Nothing is created for this kind; the warning is shown while the object is being
    // constructed.
    case handshakeBox:
        ShowMessageDialog(QStringLiteral("The handshake box \"KOR-TC\" (\"Control=\" 2) is not "
                                         "supported: the station switches no fixture, reads no "
                                         "start input and gives the handler no busy, pass or "
                                         "fail signal."),
                          mkWarning,
                          mbOk);
        break;
    default:
        qCWarning(lcInstrument) << "no scanner of control kind" << kind;
        break;
    }
}

void FixtureControl::install(Driver7180 &driver, std::function<void()> startPass)
{
    m_driver = &driver;
    driver.setScanner(m_scanner.get());
    m_startPass = std::move(startPass);
    m_state.startInputPoll = [this] { PollStartInput(); };
}

void FixtureControl::PollStartInput()
{
    // m_polling turns away a tick that arrives while this one is still inside its reads.
    if (!m_input || !m_startPass || m_polling || m_state.startTriggerState == stBusy)
        return;
    // A box being opened again waits with the event loop running: a tick meanwhile must
    // not talk to the half-prepared box.
    m_polling = true;
    const auto done = qScopeGuard([this] { m_polling = false; });
    // A press starts a pass only while Armed; a press seen while Idle, as after a finished pass,
    // waits for a release first. Any other answer of the input leaves the trigger as it is.
    if (m_input->readStartInput() == StartInput::Pressed && m_state.startTriggerState == stArmed) {
        m_state.startTriggerState = stBusy;
        m_startPass();
    }
    // Read again after the pass: the trigger arms only once the input is let go, so a
    // held input starts one pass, not one per tick.
    if (m_input->readStartInput() == StartInput::Released)
        m_state.startTriggerState = stArmed;
}
