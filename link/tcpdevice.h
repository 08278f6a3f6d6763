#pragma once

#include "link/buffereddevice.h"

#include <QTcpSocket>

#include <memory>

// The network variant of the controller: the same command set over TCP. Small lines go
// out at once (no Nagle delay). The controller drops the connection when it restarts
// after "++rst"; the next write then connects again.
class TcpDevice final : public BufferedDevice
{
public:
    ~TcpDevice() override;

    static int
    open(const QString &host, int port, std::unique_ptr<FtDevice> *device, QString *error);

    QString description() const override;
    int write(const char *data, int size, int *written) override;
    void limitReconnect(qint64 tick) override { m_reconnectBy = tick; }
    int close() override;

protected:
    bool isOpen() const override { return m_open; }
    int pull(QByteArray *received) override;

private:
    TcpDevice(const QString &host, int port);
    // Connects under a deadline through the wait service, `limit` the latest (-1: none);
    // false with errorString() set.
    bool connectToController(qint64 limit = -1);

    QTcpSocket m_socket;
    QString m_host;
    int m_port = 0;
    bool m_open = false;
    qint64 m_reconnectBy = -1;
};
