#pragma once

#include <QSet>
#include <QString>

#include <functional>

// What the fixture's devices do when one cannot be opened or fails. A failure while
// switching ends the pass in progress, so the piece is never counted on a fixture that
// was not switched; the operator is told once per pass, naming the device and what is
// wrong, so a dead box does not raise a dialog for every byte. A start input that cannot
// be read is told once until it reads again, since it is polled twice a second.
class FixtureTrouble
{
public:
    // Ends the pass in progress; returns false when it was already ending.
    std::function<bool()> stopPass;

    void switchingFailed(const QString &device, const QString &text);
    void inputFailed(const QString &device, const QString &text);
    // The device works again: its next failure is told.
    void recovered(const QString &device);

private:
    void tell(const QString &text);

    QSet<QString> m_told;
};
