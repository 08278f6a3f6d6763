#include "run/runstate.h"

void TRunState::setQuantity(qint64 quantity)
{
    m_quantity = quantity;
    emit quantityChanged(quantity);
}

void TRunState::setFailures(qint64 failures)
{
    m_failures = failures;
    emit failuresChanged(failures);
}

void TRunState::setRecordEntry(int index, const QString &text)
{
    if (index < 0)
        return;
    while (PieceRecord.size() <= index)
        PieceRecord.append(QString());
    PieceRecord[index] = text;
}

QStringList TRunState::finishedPiece() const
{
    return PieceRecord.mid(0, PieceStatusIndex + 1);
}
