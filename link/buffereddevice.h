#pragma once

#include "link/ftdevice.h"

#include <QByteArray>

// A device whose receive queue is kept here: every status or read call first takes in
// what has arrived (`pull`), and a read waits a short deadline for missing bytes.
class BufferedDevice : public FtDevice
{
public:
    int read(char *data, int size, int *got) override;
    int getStatus(int *receiveQueue, int *transmitQueue, int *eventStatus) override;

protected:
    virtual bool isOpen() const = 0;
    // Appends the bytes that have arrived to `received`; returns a status.
    virtual int pull(QByteArray *received) = 0;
    int notOpen();
    void discardReceived() { m_received.clear(); }

private:
    QByteArray m_received;
};
