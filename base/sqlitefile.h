#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>

// The station's SQLite files (report store, Gauss class table, results store) opened
// through Qt SQL under a connection name of their own. A file that another program holds
// fails at once: a wait would stop the window.

// Makes the file's folder and opens the connection. Returns an empty text, or the reason it
// failed (the connection is then removed again).
QString OpenSqliteFile(const QString &path, const QString &connection);
void CloseSqliteFile(const QString &connection);
// Runs `statements` in order; an empty text or the first failure's reason.
QString ExecSqlite(const QString &connection, const QStringList &statements);
// A connection name no other user of Qt SQL has: `prefix` and a running number.
QString UniqueSqliteConnection(const QString &prefix);

// Runs `bind` for every row through one prepared statement inside one transaction.
template<typename Row, typename Bind>
QString InsertSqliteRows(const QString &connection,
                         const QString &statement,
                         const QList<Row> &rows,
                         Bind bind)
{
    QSqlDatabase db = QSqlDatabase::database(connection);
    if (!db.transaction())
        return db.lastError().text();
    QSqlQuery query(db);
    if (!query.prepare(statement)) {
        const QString reason = query.lastError().text();
        db.rollback();
        return reason;
    }
    for (const Row &row : rows) {
        bind(query, row);
        if (!query.exec()) {
            const QString reason = query.lastError().text();
            query.finish();
            db.rollback();
            return reason;
        }
    }
    query.finish();
    if (!db.commit()) {
        const QString reason = db.lastError().text();
        db.rollback();
        return reason;
    }
    return {};
}
