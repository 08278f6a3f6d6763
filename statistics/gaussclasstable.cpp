#include "statistics/gaussclasstable.h"

#include "base/stationfolder.h"
#include "base/sqlitefile.h"
#include "statistics/statisticslogging.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

TGaussClassTable::TGaussClassTable()
    : m_path(defaultPath())
    , m_connection(UniqueSqliteConnection(QStringLiteral("ravik-gauss-")))
{}

TGaussClassTable::~TGaussClassTable()
{
    close();
}

QString TGaussClassTable::defaultPath()
{
    return StationFolder::filePath(QStringLiteral("Database/Gauss Chart/TGauss.d"));
}

QString TGaussClassTable::failure(const QString &what, const QString &reason) const
{
    const QString text = QStringLiteral("The class table %1 %2: %3")
                             .arg(QDir::toNativeSeparators(QFileInfo(m_path).absoluteFilePath()),
                                  what, reason);
    qCWarning(lcStatistics, "%s", qPrintable(text));
    return text;
}

QString TGaussClassTable::open()
{
    if (m_open)
        return {};
    if (const QString reason = OpenSqliteFile(m_path, m_connection); !reason.isEmpty())
        return failure(QStringLiteral("cannot be opened"), reason);
    const QString reason = ExecSqlite(
        m_connection,
        {QStringLiteral("CREATE TABLE IF NOT EXISTS TGauss (Result REAL, Pieces REAL)"),
         QStringLiteral("CREATE INDEX IF NOT EXISTS TGaussResult ON TGauss (Result)")});
    if (!reason.isEmpty()) {
        CloseSqliteFile(m_connection);
        return failure(QStringLiteral("cannot hold its table"), reason);
    }
    m_open = true;
    return {};
}

QString TGaussClassTable::empty()
{
    if (const QString problem = open(); !problem.isEmpty())
        return problem;
    const QString reason = ExecSqlite(m_connection, {QStringLiteral("DELETE FROM TGauss")});
    return reason.isEmpty() ? QString() : failure(QStringLiteral("cannot be emptied"), reason);
}

QString TGaussClassTable::append(const QList<TGaussClass> &classes)
{
    if (const QString problem = open(); !problem.isEmpty())
        return problem;
    const QString reason = InsertSqliteRows(
        m_connection, QStringLiteral("INSERT INTO TGauss (Result, Pieces) VALUES (?, ?)"),
        classes, [](QSqlQuery &query, const TGaussClass &c) {
            query.addBindValue(c.bound);
            query.addBindValue(double(c.pieces));
        });
    return reason.isEmpty() ? QString() : failure(QStringLiteral("cannot be written"), reason);
}

QString TGaussClassTable::read(QList<TGaussClass> *classes) const
{
    classes->clear();
    if (!m_open)
        return failure(QStringLiteral("is not open"), QStringLiteral("nothing read"));
    QSqlQuery query(QSqlDatabase::database(m_connection));
    if (!query.exec(QStringLiteral("SELECT Result, Pieces FROM TGauss ORDER BY Result")))
        return failure(QStringLiteral("cannot be read"), query.lastError().text());
    while (query.next())
        classes->append({query.value(0).toDouble(), query.value(1).toInt()});
    return {};
}

void TGaussClassTable::close()
{
    if (!m_open)
        return;
    CloseSqliteFile(m_connection);
    m_open = false;
}
