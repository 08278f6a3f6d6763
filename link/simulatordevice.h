#pragma once

#include "link/buffereddevice.h"

#include <memory>

class SimStation;

// The built-in simulated controller and analyser as the controller's line transport.
// Bytes written reach the simulator at the wait service's present time; what it answers
// becomes readable when that clock reaches the answer's due time, so in the tests the
// virtual clock drives both the link's waits and the analyser's measurement times.
class SimulatorDevice final : public BufferedDevice
{
public:
    explicit SimulatorDevice(std::unique_ptr<SimStation> station);
    ~SimulatorDevice() override;

    // Loads the fixture file; false with a message naming it and what is wrong.
    static int open(const QString &fixtureFile, std::unique_ptr<FtDevice> *device, QString *error);

    SimStation &station() { return *m_station; }

    QString description() const override;
    int write(const char *data, int size, int *written) override;
    int close() override;

protected:
    bool isOpen() const override { return m_open; }
    int pull(QByteArray *received) override;

private:
    int gone();

    std::unique_ptr<SimStation> m_station;
    bool m_open = true;
};
