#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;

// The start-up window: picture, version, model line and a gauge of the windows created.
class SplashWindow final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int GaugeMaximum = 26;

    explicit SplashWindow(QWidget *parent = nullptr);

    void setVersion(const QString &versionText);
    void setGauge(int position);
    int gauge() const;
    void setProgressText(const QString &text);
    void setModelText(const QString &text);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLabel *m_picture = nullptr;
    QLabel *m_version = nullptr;
    QLabel *m_model = nullptr;
    QLabel *m_progress = nullptr;
    QProgressBar *m_gauge = nullptr;
};
