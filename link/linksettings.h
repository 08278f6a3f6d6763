#pragma once

#include <QString>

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
};
