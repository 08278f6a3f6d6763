/*
 * Keeps the open drift alarms in one map, keyed by step, result and rule, and rebuilds both views
 * from that map after every change. One view is a top-level list window that is created on first
 * use; the other is the status label's text, tooltip and colour. showAlarms adds entries and then
 * refreshes the list and the pane. The two acknowledge methods remove entries and refresh the same
 * way. A mouse release on the label reopens the list while any alarm is still open.
 */
#include "app/driftalarmpane.h"

#include "results/resultsschema.h"
#include "statistics/driftwatch.h"
#include "statistics/runrules.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Zero-padding the step keeps string order equal to numeric order for steps up to 9999, and a
// major result sorts before a minor one. For example, step 7, major, rule 3 gives "0007 0 3".
QString keyOf(const ResultsAlarm &alarm)
{
    // Sorted by step first, then result and rule.
    return QStringLiteral("%1 %2 %3")
        .arg(alarm.step, 4, 10, QLatin1Char('0'))
        .arg(alarm.major ? 0 : 1)
        .arg(alarm.rule);
}

} // namespace

DriftAlarmPane::DriftAlarmPane(QLabel *pane, QWidget *window)
    : QObject(window)
    , m_pane(pane)
    , m_window(window)
{
    // The filter lets a click on the label reopen the list without the label needing a signal of
    // its own.
    m_pane->installEventFilter(this);
}

DriftAlarmPane::~DriftAlarmPane()
{
    // The list is a separate top-level window, so it is deleted here explicitly; the QPointer is
    // null if the window is already gone, and deleting null does nothing.
    delete m_list.data();
}

bool DriftAlarmPane::eventFilter(QObject *watched, QEvent *event)
{
    // Only the release acts, and only while alarms are open. The event is still passed on, so the
    // label handles it as usual.
    if (watched == m_pane && event->type() == QEvent::MouseButtonRelease && !m_open.isEmpty())
        showList();
    return QObject::eventFilter(watched, event);
}

void DriftAlarmPane::showAlarms(const QString &pieceId, const QList<ResultsAlarm> &alarms)
{
    // An empty report changes nothing, so it neither pops up the list nor resets the pane.
    if (alarms.isEmpty())
        return;
    for (const ResultsAlarm &alarm : alarms) {
        // The latest text is overwritten for each alarm, so after the loop it names the last alarm
        // of this report.
        m_latest = QStringLiteral("%1: %2").arg(pieceId, DriftAlarmText(alarm));
        // One row per step, result and rule: a later piece takes the row's place.
        m_open.insert(
            keyOf(alarm),
            {pieceId,
             QString::number(alarm.step),
             ResultName(alarm.major),
             QStringLiteral("%1 %2").arg(alarm.rule).arg(RunRuleText(RunRule(alarm.rule))),
             alarm.values});
    }
    // The list is shown and raised on every new alarm, even after the operator has closed it.
    showList();
    showPane();
}

void DriftAlarmPane::showList()
{
    // The window is built once and reused. If it has been destroyed, the QPointer turns null and
    // the window is built again.
    if (!m_list) {
        auto *list = new QWidget(m_window, Qt::Window);
        list->setObjectName(QStringLiteral("DriftAlarmList"));
        list->setWindowTitle(QStringLiteral("Drift alarms"));
        // The window appears without taking focus, so typing in the main window is not interrupted
        // when an alarm arrives.
        list->setAttribute(Qt::WA_ShowWithoutActivating);
        m_rows = new QTreeWidget(list);
        m_rows->setObjectName(QStringLiteral("DriftAlarmRows"));
        m_rows->setHeaderLabels({QStringLiteral("Piece"),
                                 QStringLiteral("Step"),
                                 QStringLiteral("Result"),
                                 QStringLiteral("Rule"),
                                 QStringLiteral("Values")});
        m_rows->setRootIsDecorated(false);
        // Extended selection lets one Acknowledge press remove several rows at once.
        m_rows->setSelectionMode(QAbstractItemView::ExtendedSelection);
        m_rows->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
        auto *note = new QLabel(QStringLiteral("The process of these results is drifting: "
                                               "check it before pieces fail, then "
                                               "acknowledge the alarm."),
                                list);
        note->setWordWrap(true);
        auto *chosen = new QPushButton(QStringLiteral("Acknowledge"), list);
        chosen->setObjectName(QStringLiteral("BtnAcknowledge"));
        auto *all = new QPushButton(QStringLiteral("Acknowledge all"), list);
        all->setObjectName(QStringLiteral("BtnAcknowledgeAll"));
        auto *close = new QPushButton(QStringLiteral("Close"), list);
        connect(chosen, &QPushButton::clicked, this, &DriftAlarmPane::acknowledgeChosen);
        connect(all, &QPushButton::clicked, this, &DriftAlarmPane::acknowledgeAll);
        // Close only hides the window, so its rows and buttons stay ready for the next showList.
        connect(close, &QPushButton::clicked, list, &QWidget::hide);
        auto *buttons = new QHBoxLayout;
        buttons->addWidget(chosen);
        buttons->addWidget(all);
        buttons->addStretch(1);
        buttons->addWidget(close);
        auto *layout = new QVBoxLayout(list);
        layout->addWidget(note);
        layout->addWidget(m_rows, 1);
        layout->addLayout(buttons);
        list->resize(760, 260);
        m_list = list;
    }
    // The tree is refilled in the map's key order. Each row carries its map key in UserRole so
    // that acknowledging can find the entry again.
    m_rows->clear();
    for (auto it = m_open.cbegin(); it != m_open.cend(); ++it) {
        auto *row = new QTreeWidgetItem(m_rows, it.value());
        row->setData(0, Qt::UserRole, it.key());
    }
    // With nothing left open the window hides itself, for example right after "Acknowledge all".
    if (m_open.isEmpty()) {
        m_list->hide();
        return;
    }
    m_list->show();
    m_list->raise();
}

void DriftAlarmPane::acknowledgeChosen()
{
    // Before any alarm has built the list there are no rows to choose from.
    if (!m_rows)
        return;
    for (const QTreeWidgetItem *row : m_rows->selectedItems())
        m_open.remove(row->data(0, Qt::UserRole).toString());
    showList();
    showPane();
}

void DriftAlarmPane::acknowledgeAll()
{
    m_open.clear();
    showList();
    showPane();
}

void DriftAlarmPane::showPane()
{
    // Clearing the style sheet returns the label to its normal look once nothing is open.
    if (m_open.isEmpty()) {
        m_pane->clear();
        m_pane->setToolTip(QString());
        m_pane->setStyleSheet(QString());
        return;
    }
    // The count first: a narrow pane cuts the end of its text, never the count.
    const QString count = m_open.size() == 1
                              ? QStringLiteral("1 drift alarm open")
                              : QStringLiteral("%1 drift alarms open").arg(m_open.size());
    m_pane->setText(QStringLiteral("%1 - latest %2").arg(count, m_latest));
    m_pane->setToolTip(
        QStringLiteral("%1 - latest %2\nClick to show the alarms.").arg(count, m_latest));
    m_pane->setStyleSheet(QStringLiteral("background: #c00000; color: white;"));
}
