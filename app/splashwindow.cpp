#include "app/splashwindow.h"

#include "app/stationfolder.h"
#include "config/controltexts.h"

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
    m_model->setGeometry(6, 306, 300, 18);
    m_progress = new QLabel(this);
    m_progress->setObjectName(QStringLiteral("LabelProgress"));
    m_progress->setGeometry(306, 306, 155, 18);
    m_progress->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_gauge = new QProgressBar(this);
    m_gauge->setObjectName(QStringLiteral("Gauge1"));
    m_gauge->setGeometry(6, 326, 455, 18);
    m_gauge->setRange(0, GaugeMaximum);
    m_gauge->setValue(0);
    m_gauge->setTextVisible(false);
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
    m_gauge->setValue(qBound(0, position, GaugeMaximum));
}

int SplashWindow::gauge() const
{
    return m_gauge->value();
}

void SplashWindow::setProgressText(const QString &text)
{
    m_progress->setText(text);
}

void SplashWindow::setModelText(const QString &text)
{
    m_model->setText(text);
}
