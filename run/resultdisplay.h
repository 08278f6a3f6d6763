#pragma once

#include <QColor>
#include <QObject>
#include <QString>

// The result display of the controller column, without widgets: the two result numbers of
// a single TEST with their units, the PASS/FAIL lettering of a finished pass and the DC
// delay countdown. The display panel shows it.
class TResultDisplay final : public QObject
{
    Q_OBJECT
public:
    static constexpr int LedSize = 10;
    static inline const QColor Black{0, 0, 0};
    static inline const QColor Lime{0, 255, 0};
    static inline const QColor Red{255, 0, 0};

    // A new test program: every element hidden, the panel black.
    void reset();

    // Hides the numbers, the units and the lettering and paints the panel black.
    void hideResults(bool units);
    // The lettering of a finished pass: main text 16 in lime or 17 in red.
    void showVerdict(bool passed);
    void hideVerdict();
    // The single TEST: the panel and both numbers lime (passed) or red (failed), the four
    // texts, everything but the lettering visible.
    void showTestResult(bool failed,
                        const QString &majorMantissa,
                        const QString &majorUnit,
                        const QString &minorMantissa,
                        const QString &minorUnit);
    void setDcDelay(bool active);
    void setDcDelayText(const QString &text);

    QColor panelColour() const { return m_panel; }
    QColor numberColour() const { return m_number; }
    QString majorText() const { return m_majorText; }
    QString majorUnit() const { return m_majorUnit; }
    QString minorText() const { return m_minorText; }
    QString minorUnit() const { return m_minorUnit; }
    bool numbersVisible() const { return m_numbersVisible; }
    bool unitsVisible() const { return m_unitsVisible; }
    QString verdictText() const { return m_verdict; }
    // LED colour and outline colour of the lettering.
    QColor verdictColour() const { return m_verdictColour; }
    QColor verdictOutline() const { return m_verdictOutline; }
    bool verdictVisible() const { return m_verdictVisible; }
    bool dcDelayVisible() const { return m_dcDelayVisible; }
    QString dcDelayText() const { return m_dcDelayText; }

signals:
    void changed();

private:
    QColor m_panel = Black;
    QColor m_number = Lime;
    QString m_majorText;
    QString m_majorUnit;
    QString m_minorText;
    QString m_minorUnit;
    bool m_numbersVisible = false;
    bool m_unitsVisible = false;
    QString m_verdict;
    QColor m_verdictColour = Lime;
    QColor m_verdictOutline = Lime;
    bool m_verdictVisible = false;
    bool m_dcDelayVisible = false;
    QString m_dcDelayText;
};
