#pragma once

#include "link/linksettings.h"

#include <QString>

class FtHandle;

// Opens the controller's line transport that "Interface=" chooses onto `handle`:
//   "SIMULATOR"   the built-in simulator, fixture from the station's Database/simulator.json
//   "GPIB"        the USB controller's FTDI chip by its serial number (empty: the first FTDI
//                 chip that is not one of the station's scanner boxes)
//   "LAN"         the network controller at "Lan-IPAdresse=" and "LAN-Port="
//   "/dev/..."    the controller's virtual serial port
// Returns the D2XX status; `device` names interface and device for the operator, `error`
// says what went wrong.
int OpenControllerDevice(const LinkSettings &settings,
                         FtHandle *handle,
                         QString *device,
                         QString *error);
