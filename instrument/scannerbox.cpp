/*
 * Runs one FTDI box on a handle of its own. open() closes any previous handle, opens by
 * description through the opener and sets the pin mode. boxWrite and queryPins open it again when
 * needed through ensureOpen. Every failed call goes through failed(), which closes the box and
 * builds one message. tell() then sends that message to the log and to FixtureTrouble, on the
 * switching or input path given by Use. The library calls run through quietly(), so the access
 * layer's own error dialogs stay off only for these calls.
 */
#include "instrument/scannerbox.h"

#include "base/waitservice.h"
#include "instrument/fixturetrouble.h"
#include "instrument/scannercodes.h"
#include "link/linklog.h"

namespace {
constexpr quint8 allPins = 0xFF;
constexpr quint8 resetMode = 0x00;
constexpr quint8 synchronousBitBang = 0x04;
constexpr quint8 cbusBitBang = 0x20;
constexpr int setUpPauseMs = 100;

// The box reports its own failures once; the access layer's dialog per failed call
// would say the same without naming the box. Only the call itself runs quiet, so the
// controller's reports stay as they are.
template<typename Call>
int quietly(Call call)
{
    // Saves and restores the global flag around the single call, so other users of the flag see no
    // change.
    const bool shown = ShowFtErrors;
    ShowFtErrors = false;
    const int status = call();
    ShowFtErrors = shown;
    return status;
}

QByteArray hexText(const QByteArray &bytes)
{
    return bytes.toHex(' ').toUpper();
}
} // namespace

ScannerBox::Opener ScannerBox::usbOpener()
{
    // The handle's error text is copied even on success, where open() ignores it.
    return [](FtHandle &handle, const QString &description, QString *error) {
        const int status = handle.openByDescription(description);
        *error = handle.errorString();
        return status;
    };
}

ScannerBox::ScannerBox(const QString &kind,
                       const QString &description,
                       PinMode pinMode,
                       Opener opener,
                       FixtureTrouble &trouble)
    : m_kind(kind)
    , m_description(description)
    , m_pinMode(pinMode)
    , m_opener(std::move(opener))
    , m_trouble(trouble)
{
}

bool ScannerBox::open()
{
    return open(Use::Switching);
}

bool ScannerBox::open(Use use)
{
    // Closing first makes every open start from a fresh handle, including a reopen after
    // maintenance.
    close();
    QString error;
    const int status = quietly([&] { return m_opener(m_handle, m_description, &error); });
    if (status != FtOk) {
        // Without a text from the opener, the status text is used with " - " and full stops
        // removed, so it fits inside the sentence that ends with its own full stop.
        if (error.isEmpty())
            error = FtStatusText(status).remove(QLatin1String(" - ")).remove(QLatin1Char('.'));
        tell(use,
             QStringLiteral("The %1 \"%2\" cannot be opened: %3.")
                 .arg(m_kind, m_description, error));
        return false;
    }
    LinkLog::instance().event(m_description, QStringLiteral("opened"));
    if (m_pinMode.synchronous) {
        // Synchronous mode first resets the pins and then enables synchronous bit-bang, with 100
        // ms pauses before, between and after.
        WaitMs(setUpPauseMs);
        if (const int s = quietly([&] { return m_handle.setBitMode(allPins, resetMode); }))
            return failed(use, QStringLiteral("FT_SetBitMode "), s);
        WaitMs(setUpPauseMs);
        if (const int s = quietly([&] { return m_handle.setBitMode(allPins, synchronousBitBang); }))
            return failed(use, QStringLiteral("FT_SetBitMode "), s);
        WaitMs(setUpPauseMs);
    } else if (const int s
               = quietly([&] { return m_handle.setBitMode(m_pinMode.cbusMask, cbusBitBang); })) {
        return failed(use, QStringLiteral("FT_SetBitMode "), s);
    }
    // Counts as recovered only once the pin mode is set, so a box that opens but cannot be set up
    // is still told.
    m_trouble.recovered(m_description);
    return true;
}

void ScannerBox::close()
{
    if (!m_handle.isOpen())
        return;
    // The close status is ignored; only the log records it.
    quietly([&] { return m_handle.close(); });
    LinkLog::instance().event(m_description, QStringLiteral("closed"));
}

bool ScannerBox::ensureOpen(Use use)
{
    return m_handle.isOpen() || open(use);
}

bool ScannerBox::boxWrite(quint8 byte)
{
    // The switching byte goes out with the strobe set and then cleared in one write.
    return ensureOpen(Use::Switching) && write(ScannerCodes::BoxWrite(byte), Use::Switching);
}

std::optional<quint8> ScannerBox::queryPins(quint8 query)
{
    if (!ensureOpen(Use::Input) || !write(QByteArray(1, char(query)), Use::Input))
        return std::nullopt;
    // Gives the box 1 ms to set its pins for the query before they are read.
    WaitMs(1);
    return readPins();
}

std::optional<quint8> ScannerBox::readPins()
{
    if (!ensureOpen(Use::Input))
        return std::nullopt;
    quint8 pins = 0;
    if (const int s = quietly([&] { return m_handle.getBitMode(&pins); })) {
        failed(Use::Input, QStringLiteral("FT_GetBitMode "), s);
        return std::nullopt;
    }
    return pins;
}

bool ScannerBox::write(const QByteArray &bytes, Use use)
{
    int written = 0;
    if (const int s = quietly([&] { return m_handle.write(bytes, &written); }))
        return failed(use, QStringLiteral("FT_Write"), s);
    // A short write is treated as a failure with FtIoError, like a failed call.
    if (written != bytes.size())
        return failed(use, QStringLiteral("FT_Write"), FtIoError);
    // The start input is asked twice a second: only the switching goes into the log.
    if (use == Use::Switching)
        LinkLog::instance().record(LinkLog::Sent, m_description, hexText(bytes));
    if (m_pinMode.synchronous) {
        // In synchronous bit-bang the chip answers every byte with the pins it read; they
        // must be taken, or its full receive buffer stops the writes.
        int waiting = 0;
        QByteArray echo;
        // Any bytes waiting are read and discarded; only taking them matters.
        if (const int s = quietly([&] { return m_handle.getStatus(&waiting); }))
            return failed(use, QStringLiteral("FT_GetStatus"), s);
        if (waiting > 0) {
            if (const int s = quietly([&] { return m_handle.read(waiting, &echo); }))
                return failed(use, QStringLiteral("FT_Read"), s);
        }
    }
    return true;
}

bool ScannerBox::failed(Use use, const QString &call, int status)
{
    // The reason is taken before close(), so it comes from the failed call. "FT_SetBitMode " loses
    // its trailing blank through trimmed(), and the status text follows the call name directly
    // inside the brackets.
    const QString reason = m_handle.errorString();
    close();
    QString text = QStringLiteral("The %1 \"%2\" failed (%3%4)")
                       .arg(m_kind, m_description, call.trimmed(), FtStatusText(status));
    if (!reason.isEmpty())
        text += QStringLiteral(": ") + reason;
    tell(use, text + QLatin1Char('.'));
    return false;
}

void ScannerBox::tell(Use use, const QString &text)
{
    LinkLog::instance().event(m_description, text);
    if (use == Use::Switching)
        m_trouble.switchingFailed(m_description, text);
    else
        m_trouble.inputFailed(m_description, text);
}
