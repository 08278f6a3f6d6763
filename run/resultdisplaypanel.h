#pragma once

#include <QFrame>

class LedMatrixLabel;
class QLabel;
class QLineEdit;
class TResultDisplay;

// The result display panel of the controller column ("PanelDisplay"): the two result
// numbers of a single TEST with their units, the PASS/FAIL lettering of a finished pass and
// the DC delay countdown, as the display model says.
class ResultDisplayPanel final : public QFrame
{
    Q_OBJECT
public:
    explicit ResultDisplayPanel(TResultDisplay &display, QWidget *parent = nullptr);

    LedMatrixLabel *lettering() const { return m_lettering; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    void placeLettering();

    TResultDisplay &m_display;
    QLabel *m_major = nullptr;
    QLabel *m_majorUnit = nullptr;
    QLabel *m_minor = nullptr;
    QLabel *m_minorUnit = nullptr;
    LedMatrixLabel *m_lettering = nullptr;
    QLineEdit *m_dcDelay = nullptr;
};
