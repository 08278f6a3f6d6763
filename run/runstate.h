#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

// One result row of the pass in progress, as the grid shows it.
struct TPassResult
{
    int step = 0;
    int kind = 0; // 1 major, 2 minor
    QString description;
    QString display; // value, blank, unit
    bool fail = false;
    QString low; // the step's limits, in the unit of the stored value
    QString high;
};

// The counters and the piece record of the production run. The main window shows the
// counters; the data store continues and stores them.
class TRunState final : public QObject
{
    Q_OBJECT
public:
    // Rows written and failed rows of the pass in progress.
    int GridRow = 0;
    int PieceFailCount = 0;

    // The record of the current piece: index 0 the id, then value and unit of every result,
    // then "PASS" or "FAIL". Entries are overwritten pass by pass.
    QStringList PieceRecord;
    int PieceRecordIndex = 1;
    // Where the status of the last finished piece stands.
    int PieceStatusIndex = 1;

    // The rows of the pass in progress, for the headless report.
    QList<TPassResult> PassResults;

    qint64 quantity() const { return m_quantity; }
    qint64 failures() const { return m_failures; }
    void setQuantity(qint64 quantity);
    void setFailures(qint64 failures);

    // Writes `text` at `index`, growing the record as needed.
    void setRecordEntry(int index, const QString &text);
    // The entries from the id up to and including the status of the last finished piece.
    QStringList finishedPiece() const;

signals:
    void quantityChanged(qint64 quantity);
    void failuresChanged(qint64 failures);

private:
    qint64 m_quantity = 0;
    qint64 m_failures = 0;
};
