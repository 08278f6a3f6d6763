#include "link/simulatordevice.h"

#include "base/waitservice.h"
#include "sim/simstation.h"

SimulatorDevice::SimulatorDevice(std::unique_ptr<SimStation> station)
    : m_station(std::move(station))
{
}

SimulatorDevice::~SimulatorDevice() = default;

int SimulatorDevice::open(const QString &fixtureFile,
                          std::unique_ptr<FtDevice> *device,
                          QString *error)
{
    device->reset();
    SimConfig config;
    if (!SimConfig::load(fixtureFile, &config, error))
        return FtDeviceNotFound;
    device->reset(new SimulatorDevice(std::make_unique<SimStation>(config)));
    return FtOk;
}

QString SimulatorDevice::description() const
{
    return QStringLiteral("the built-in simulator");
}

int SimulatorDevice::gone()
{
    return fail(FtIoError, QStringLiteral("the simulated controller has gone from the USB"));
}

int SimulatorDevice::write(const char *data, int size, int *written)
{
    *written = 0;
    if (!m_open)
        return notOpen();
    if (m_station->isGone())
        return gone();
    m_station->receive(QByteArray(data, size), TickCount());
    *written = size;
    return succeed();
}

int SimulatorDevice::pull(QByteArray *received)
{
    if (m_station->isGone())
        return gone();
    received->append(m_station->takeOutput(TickCount()));
    return succeed();
}

int SimulatorDevice::close()
{
    m_open = false;
    discardReceived();
    return succeed();
}
