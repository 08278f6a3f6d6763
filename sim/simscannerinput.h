#pragma once

#include <QObject>

// The simulated start input: the foot switch of a simulated station, read by whichever
// simulated box carries the start input. The station window's foot-switch control and
// the tests press and release it.
class SimScannerInput final : public QObject
{
    Q_OBJECT
public:
    static SimScannerInput &instance();

    bool isPressed() const { return m_pressed; }
    void setPressed(bool pressed);
    void press() { setPressed(true); }
    void release() { setPressed(false); }

signals:
    void pressedChanged(bool pressed);

private:
    bool m_pressed = false;
};
