/*
 * Shows the start-up splash: a picture, version and model lines, a progress line and a gauge whose
 * bar has two parts. Each window position counts BarScale units. The start-up waits add
 * WaitPositions times BarScale more, filled by a timer between beginWaits and endWaits and filled
 * fully once they end.
 */
#include "app/splashwindow.h"

#include "base/stationfolder.h"
#include "base/waitservice.h"
#include "language/controltexts.h"

#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QScreen>

SplashWindow::SplashWindow(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("SplashForm"));
    setFixedSize(467, 350);
    m_picture = new QLabel(this);
    m_picture->setObjectName(QStringLiteral("Image1"));
    m_picture->setGeometry(6, -1, 455, 286);
    m_picture->setScaledContents(true);
    m_version = new QLabel(this);
    m_version->setObjectName(QStringLiteral("LabelVersion"));
    m_version->setGeometry(6, 288, 455, 18);
    m_model = new QLabel(this);
    m_model->setObjectName(QStringLiteral("LabelModel"));
    m_model->setGeometry(6, 306, 200, 18);
    m_progress = new QLabel(this);
    m_progress->setObjectName(QStringLiteral("LabelProgress"));
    m_progress->setGeometry(206, 306, 255, 18);
    m_progress->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_gauge = new QProgressBar(this);
    m_gauge->setObjectName(QStringLiteral("Gauge1"));
    m_gauge->setGeometry(6, 326, 455, 18);
    // Range 0 to (26 + 52) * 10 = 780 bar units: 260 for the window positions and 520 for the
    // waits.
    m_gauge->setRange(0, (GaugeMaximum + WaitPositions) * BarScale);
    m_gauge->setValue(0);
    m_gauge->setTextVisible(false);
    m_creep = new ServiceTimer(this);
    m_creep->setInterval(CreepIntervalMs);
    connect(m_creep, &ServiceTimer::timeout, this, &SplashWindow::creep);
    if (const QScreen *screen = this->screen())
        move(screen->geometry().center() - rect().center());
}

void SplashWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The picture is optional: without it the splash shows its texts on the plain body.
    const QPixmap picture(StationFolder::filePath(QStringLiteral("Images/VEDud7180.jpg")));
    if (!picture.isNull())
        m_picture->setPixmap(picture);
    ApplyControlTexts(this, QStringLiteral("Splash"));
}

void SplashWindow::setVersion(const QString &versionText)
{
    m_version->setText(QStringLiteral(" Version ") + versionText + QLatin1Char(' '));
}

void SplashWindow::setGauge(int position)
{
    // Positions outside 0 to 26 are clamped, and the bar is redrawn at once with the current wait
    // units.
    m_position = qBound(0, position, GaugeMaximum);
    showBar();
}

int SplashWindow::gauge() const
{
    return m_position;
}

void SplashWindow::beginWaits()
{
    m_waitStart = TickCount();
    m_creep->start();
}

void SplashWindow::endWaits()
{
    m_creep->stop();
    // From here showBar counts the whole wait share, however far the creep had got.
    m_waitsDone = true;
    showBar();
    setProgressText(QString());
}

void SplashWindow::creep()
{
    // Never quite full before the waits end: a station without a scanner box waits less.
    const double share = qMin(0.95, double(TickCount() - m_waitStart) / ExpectedWaitMs);
    m_waitUnits = int(share * WaitPositions * BarScale);
    showBar();
}

void SplashWindow::showBar()
{
    // The windows after position 1 are created once the waits are over.
    const int waits = m_waitsDone ? WaitPositions * BarScale : m_waitUnits;
    // Example: at position 2 after the waits, 2 * 10 + 520 = 540 of 780.
    m_gauge->setValue(m_position * BarScale + waits);
}

void SplashWindow::setProgressText(const QString &text)
{
    m_progress->setText(text);
}

void SplashWindow::setModelText(const QString &text)
{
    m_model->setText(text);
}
