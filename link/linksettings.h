#pragma once

#include <QString>

#include <optional>

// How the link paces its exchanges with the controller.
//   Standard: the station's original fixed pauses (50 ms before every line,
//             a serial poll and a read per reply, 5 s after the controller's reset).
//   Fast:     no pause of the link's own: a reply is read once the analyser's status
//             byte says it has one, the controller's restart is awaited by asking it
//             for its version; every wait stays bounded by the standard totals.
enum class LinkTiming { Standard, Fast };

// "Standard" or "Fast", as the settings file and the setup dialog write it.
inline QString LinkTimingName(LinkTiming timing)
{
    return timing == LinkTiming::Fast ? QStringLiteral("Fast") : QStringLiteral("Standard");
}

// The timing a name stands for; nothing for another text.
inline std::optional<LinkTiming> LinkTimingNamed(const QString &name)
{
    if (name == LinkTimingName(LinkTiming::Standard))
        return LinkTiming::Standard;
    if (name == LinkTimingName(LinkTiming::Fast))
        return LinkTiming::Fast;
    return std::nullopt;
}

// What the controller link needs from the station settings. The program fills it from
// the settings record; tests fill it directly.
struct LinkSettings
{
    // "SIMULATOR", "GPIB", "LAN" or a serial device path such as "/dev/ttyUSB0".
    // Empty means "GPIB": the USB controller was the only link the station knew.
    QString interfaceName = QStringLiteral("SIMULATOR");
    int gpibAddress = 6;      // "IEEE="
    QString lanAddress;       // "Lan-IPAdresse="
    int lanPort = 0;          // "LAN-Port="
    QString controllerSerial; // FTDI serial number; empty: the first controller found
    LinkTiming timing = LinkTiming::Standard;
};
