#include "app/driftalarmpane.h"

#include "statistics/driftwatch.h"

#include <QLabel>
#include <QMessageBox>

DriftAlarmPane::DriftAlarmPane(QLabel *pane, QWidget *window)
    : QObject(window)
    , m_pane(pane)
    , m_window(window)
{
}

DriftAlarmPane::~DriftAlarmPane()
{
    for (const QPointer<QMessageBox> &box : std::as_const(m_open))
        delete box.data();
}

void DriftAlarmPane::showAlarms(const QString &pieceId, const QList<ResultsAlarm> &alarms)
{
    for (const ResultsAlarm &alarm : alarms) {
        m_latest = QStringLiteral("Drift alarm at %1: %2").arg(pieceId, DriftAlarmText(alarm));
        const QString key = QStringLiteral("%1 %2 %3").arg(alarm.step).arg(alarm.major).arg(alarm.rule);
        if (m_open.contains(key))
            continue;
        auto *box = new QMessageBox(QMessageBox::Warning,
                                    QStringLiteral("Drift alarm"),
                                    m_latest + QStringLiteral("\n\nThe process of this result "
                                                              "is drifting: check it before "
                                                              "pieces fail."),
                                    QMessageBox::Ok,
                                    m_window);
        box->setObjectName(QStringLiteral("DriftAlarmMessage"));
        box->setWindowModality(Qt::NonModal);
        box->setAttribute(Qt::WA_DeleteOnClose);
        connect(box, &QMessageBox::finished, this, [this, key] { acknowledge(key); });
        m_open.insert(key, box);
        box->show();
    }
    showPane();
}

void DriftAlarmPane::acknowledge(const QString &key)
{
    m_open.remove(key);
    showPane();
}

void DriftAlarmPane::showPane()
{
    if (m_open.isEmpty()) {
        m_pane->clear();
        m_pane->setToolTip(QString());
        m_pane->setStyleSheet(QString());
        return;
    }
    m_pane->setText(m_open.size() == 1
                        ? m_latest
                        : QStringLiteral("%1 (%2 alarms open)").arg(m_latest).arg(m_open.size()));
    m_pane->setToolTip(m_latest);
    m_pane->setStyleSheet(QStringLiteral("background: #c00000; color: white;"));
}
