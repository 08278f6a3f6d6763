#pragma once

#include "link/fthandle.h"

#include <QString>

#include <functional>
#include <optional>

class FixtureTrouble;

// One FTDI box of the fixture (scanner or start-input box), opened by its USB description
// on a handle of its own, so it never takes the analyser controller's handle.
//
// A call that fails closes the box and tells the operator through FixtureTrouble, in one
// message naming the box, instead of the access layer's report per call; the next use
// opens it again, so a box that was plugged back in works without a restart.
class ScannerBox final
{
public:
    // Opens the device with `description` onto `handle`; `error` tells why not.
    using Opener = std::function<int(FtHandle &handle, const QString &description, QString *error)>;
    // The USB chips through libftdi1.
    static Opener usbOpener();

    // How the box drives its pins once open.
    struct PinMode
    {
        // Synchronous bit-bang on all eight pins, after a reset, 100 ms after each step;
        // otherwise CBUS bit-bang with `cbusMask`, without pauses.
        bool synchronous = true;
        quint8 cbusMask = 0;
    };
    // `kind` names the box for the operator, e.g. "scanner box".
    ScannerBox(const QString &kind,
               const QString &description,
               PinMode pinMode,
               Opener opener,
               FixtureTrouble &trouble);

    QString description() const { return m_description; }
    bool isOpen() const { return m_handle.isOpen(); }

    // Opens the box and sets its pin mode; false (and told as a switching failure) when
    // that fails.
    bool open();
    void close();

    // Switching: B, B with the strobe set and B with the strobe cleared, in one write.
    bool boxWrite(quint8 byte);
    // Start input: writes `query` alone, waits 1 ms and reads the pins back.
    std::optional<quint8> queryPins(quint8 query);
    // Start input: the pin states as they are.
    std::optional<quint8> readPins();

private:
    // A failure while switching ends the pass in progress; a failure of the start input
    // only silences the input.
    enum class Use { Switching, Input };

    bool open(Use use);
    bool ensureOpen(Use use);
    bool write(const QByteArray &bytes, Use use);
    bool failed(Use use, const QString &call, int status);
    void tell(Use use, const QString &text);

    QString m_kind;
    QString m_description;
    PinMode m_pinMode;
    Opener m_opener;
    FixtureTrouble &m_trouble;
    FtHandle m_handle;
};
