#include "sim/simscannerinput.h"

#include "sim/simlogging.h"

SimScannerInput &SimScannerInput::instance()
{
    static SimScannerInput input;
    return input;
}

void SimScannerInput::setPressed(bool pressed)
{
    if (pressed == m_pressed)
        return;
    m_pressed = pressed;
    qCDebug(lcSim) << "start input" << (pressed ? "pressed" : "released");
    emit pressedChanged(pressed);
}
