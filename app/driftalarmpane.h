#pragma once

#include "results/resultsstore.h"

#include <QMap>
#include <QObject>
#include <QPointer>

class QLabel;
class QMessageBox;
class QWidget;

// The drift watch's alarms in the main window, never in the operator's way: the status pane
// names the latest open alarm, and each step, result and rule gets one message window until
// the operator acknowledges it with its "OK"; the pass goes on meanwhile.
class DriftAlarmPane final : public QObject
{
    Q_OBJECT
public:
    DriftAlarmPane(QLabel *pane, QWidget *window);
    ~DriftAlarmPane() override;

    void showAlarms(const QString &pieceId, const QList<ResultsAlarm> &alarms);
    // The alarms not yet acknowledged.
    int openAlarms() const { return int(m_open.size()); }

private:
    void acknowledge(const QString &key);
    void showPane();

    QLabel *m_pane;
    QWidget *m_window;
    QString m_latest;
    // By step, result and rule.
    QMap<QString, QPointer<QMessageBox>> m_open;
};
