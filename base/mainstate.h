#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>

// Start-trigger states: while Busy neither F8 nor the handler's start input starts a pass.
enum StartTrigger { stIdle = 0, stBusy = 1, stArmed = 3 };

// Program-wide state owned by the main window, kept free of widgets so the headless
// runner and the tests use the same object.
class MainState final : public QObject
{
    Q_OBJECT
public:
    static constexpr int PasswordValidityTicks = 100; // 50 s of 500 ms ticks

    QString modelId;
    QString versionText;
    bool testProgramModified = false;
    bool stepEdited = false;
    bool runStopRequested = false;
    int startTriggerState = stBusy;
    bool automodeRunning = false;
    bool askInputNumber = true;
    int passwordValidTicks = 0;
    qint64 pieceNumber = 0;
    QString dateText;
    QString fileDatePrefix;
    QString timeText;

    // Polls the handler's start input on every tick (filled by the scanner work).
    std::function<void()> startInputPoll;

    // One tick of the 500 ms system timer.
    void systemTick(const QDateTime &now);
    // The date pane's text: date, two blanks, time.
    QString datePaneText() const { return dateText + QStringLiteral("  ") + timeText; }

    static QString formatDate(const QDate &date);       // "mmm dd, yyyy"
    static QString formatFileDatePrefix(const QDate &date); // "ddmmyy"
    static QString formatTime(const QTime &time);       // "hh:mm:ss AM/PM"

signals:
    void datePaneChanged(const QString &text);
};
