#pragma once

#include "results/resultsstore.h"

#include <QMap>
#include <QObject>
#include <QPointer>

class QLabel;
class QTreeWidget;
class QWidget;

// The drift watch's alarms in the main window, never in the operator's way: the status pane
// says how many alarms are open and names the latest, and one list window beside the main
// window shows them all (one row per step, result and rule, the latest piece that raised it
// with its values) until the operator acknowledges them there; the pass goes on meanwhile.
// A click on the status pane shows the list again.
class DriftAlarmPane final : public QObject
{
    Q_OBJECT
public:
    DriftAlarmPane(QLabel *pane, QWidget *window);
    ~DriftAlarmPane() override;

    void showAlarms(const QString &pieceId, const QList<ResultsAlarm> &alarms);
    // The alarms not yet acknowledged.
    int openAlarms() const { return int(m_open.size()); }
    // The list window, once an alarm made it.
    QWidget *listWindow() const { return m_list.data(); }
    // Acknowledges the alarms chosen in the list, or all of them.
    void acknowledgeChosen();
    void acknowledgeAll();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showList();
    void showPane();

    QLabel *m_pane;
    QWidget *m_window;
    QPointer<QWidget> m_list;
    QTreeWidget *m_rows = nullptr;
    QString m_latest;
    // By step, result and rule: the text of its row.
    QMap<QString, QStringList> m_open;
};
