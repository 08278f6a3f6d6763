#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>

// A parallel port: the data register drives the scanner, the status register carries the
// start input. Linux reaches it through ppdev (`/dev/parportN`) where the kernel has a
// parport at the address, otherwise through `/dev/port` at the address itself.
class ParallelPort
{
public:
    virtual ~ParallelPort() = default;

    // Names the port for the operator, e.g. "/dev/parport0" or "/dev/port at 0x378".
    virtual QString description() const = 0;
    // False with `error` telling why.
    virtual bool writeData(quint8 value, QString *error) = 0;
    virtual bool readStatus(quint8 *value, QString *error) = 0;

    // Opens the port with the I/O address `address`; nullptr with `error` telling why.
    using Opener = std::function<std::unique_ptr<ParallelPort>(QString *error)>;
    static Opener systemOpener(int address);
};
