#include "link/tcpdevice.h"

#include "base/waitservice.h"
#include "link/linklogging.h"

namespace {
constexpr int connectDeadlineMs = 3000;
constexpr int connectPollMs = 5;
} // namespace

TcpDevice::TcpDevice(const QString &host, int port)
    : m_host(host)
    , m_port(port)
{
}

TcpDevice::~TcpDevice()
{
    close();
}

int TcpDevice::open(const QString &host,
                    int port,
                    std::unique_ptr<FtDevice> *device,
                    QString *error)
{
    device->reset();
    if (host.trimmed().isEmpty() || port <= 0 || port > 65535) {
        *error = QStringLiteral("the network controller needs an IP address and a port from 1 "
                                "to 65535 (now \"%1\" and %2)")
                     .arg(host)
                     .arg(port);
        return FtInvalidParameter;
    }
    std::unique_ptr<TcpDevice> tcp(new TcpDevice(host.trimmed(), port));
    if (!tcp->connectToController()) {
        *error = tcp->errorString();
        return FtDeviceNotFound;
    }
    tcp->m_open = true;
    *device = std::move(tcp);
    return FtOk;
}

QString TcpDevice::description() const
{
    return QStringLiteral("LAN %1:%2").arg(m_host).arg(m_port);
}

bool TcpDevice::connectToController(qint64 limit)
{
    m_socket.abort();
    m_socket.connectToHost(m_host, quint16(m_port));
    const qint64 start = TickCount();
    const qint64 deadline = limit < 0 ? start + connectDeadlineMs
                                      : qMin(start + connectDeadlineMs, limit);
    while (m_socket.state() != QAbstractSocket::ConnectedState) {
        if (m_socket.state() == QAbstractSocket::UnconnectedState || TickCount() >= deadline) {
            const QString reason
                = m_socket.state() == QAbstractSocket::UnconnectedState
                      ? m_socket.errorString()
                      : QStringLiteral("no connection within %1 ms").arg(deadline - start);
            m_socket.abort();
            fail(FtDeviceNotFound, QStringLiteral("%1: %2").arg(description(), reason));
            return false;
        }
        WaitMs(int(qMin<qint64>(connectPollMs, deadline - TickCount())));
    }
    m_socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    succeed();
    return true;
}

int TcpDevice::write(const char *data, int size, int *written)
{
    *written = 0;
    if (!m_open)
        return notOpen();
    if (m_socket.state() != QAbstractSocket::ConnectedState) {
        qCInfo(lcLink) << description() << "closed by the controller, connecting again";
        if (!connectToController(m_reconnectBy))
            return FtIoError;
    }
    const qint64 n = m_socket.write(data, size);
    if (n < 0)
        return fail(FtIoError,
                    QStringLiteral("%1: %2").arg(description(), m_socket.errorString()));
    m_socket.flush();
    *written = int(n);
    return succeed();
}

int TcpDevice::pull(QByteArray *received)
{
    // Takes in what the network has delivered without waiting for more.
    if (m_socket.state() == QAbstractSocket::ConnectedState && m_socket.bytesAvailable() == 0)
        m_socket.waitForReadyRead(0);
    received->append(m_socket.readAll());
    return succeed();
}

int TcpDevice::close()
{
    m_open = false;
    m_socket.abort();
    discardReceived();
    return succeed();
}
