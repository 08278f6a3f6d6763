#pragma once

#include <QDialog>

class ControllerLink;
class QLabel;
class QProgressBar;
class QPushButton;
class RadioGroup;
class TrimProcedure;

// The trim window ("Trim Procedure 7180"): the operator picks one of the eleven
// procedures, starts it, watches the bar while the analyser works and reads PASS on green
// or FAIL on red. A running trim cannot be interrupted, so the window cannot be closed
// meanwhile.
class TrimWindow final : public QDialog
{
    Q_OBJECT
public:
    explicit TrimWindow(ControllerLink &link, QWidget *parent = nullptr);

    TrimProcedure &trim() { return *m_trim; }

    // "Start Trim": runs the chosen procedure and shows its outcome.
    void BTNokClick();

    static QColor passColor();
    static QColor failColor();
    static QColor runningColor();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void showOutcome(const QString &text, const QColor &colour);
    void setRunning(bool running);

    TrimProcedure *m_trim = nullptr;
    QLabel *m_result = nullptr;
    RadioGroup *m_group = nullptr;
    QProgressBar *m_bar = nullptr;
    QPushButton *m_start = nullptr;
    QPushButton *m_exit = nullptr;
};
