/*
 * Tests TReportDatabase against a fresh TestStation built before each test and destroyed after it.
 * Every store call returns an empty QString on success and a message otherwise, so the tests
 * compare results with QString() or check the message text. Rows are written with
 * appendProgramListRows and appendResultRows and read back in order. Program-list and result
 * tables are emptied one by one or together, unknown table names are refused, and a locked or
 * unwritable file is named in the message without waiting.
 */
#include "reports/reportdatabase.h"
#include "tests/support/teststation.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

// The report store: its tables made when missing, rows in and back in order, emptied by
// table, and a locked or unwritable file named in the message without a wait.
class TestReportDatabase : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void createsTheFileAndTablesAndKeepsRowsInOrder();
    void clearingEmptiesEveryTable();
    void unknownTablesAreNeverPutIntoAStatement();
    void lockedDatabaseIsNamedAtOnceAndUsableLater();
    void unwritableDatabaseIsNamed();

private:
    // Numbers rows from 1 and marks even ones with "*", each holding one value "a<i>"; a count of
    // 3 gives "1", "2*" and "3" with "a1", "a2" and "a3".
    QList<TReportRow> resultRows(int count) const
    {
        QList<TReportRow> rows;
        for (int i = 1; i <= count; ++i)
            rows.append({QString::number(i) + (i % 2 ? "" : "*"), {"a" + QString::number(i)}});
        return rows;
    }

    std::optional<TestStation> m_station;
};

void TestReportDatabase::init()
{
    m_station.emplace();
}

void TestReportDatabase::cleanup()
{
    m_station.reset();
}

void TestReportDatabase::createsTheFileAndTablesAndKeepsRowsInOrder()
{
    TReportDatabase db;
    // The default path lies under the station's Database folder, and the file appears only when
    // the store is opened.
    QCOMPARE(db.path(), m_station->path("Database/dbReport.sqlite"));
    QVERIFY(!QFile::exists(db.path()));
    QCOMPARE(db.OpenReportDatabase(), QString());
    QVERIFY(db.isConnected());
    QVERIFY(QFile::exists(db.path()));

    const QList<TProgramListRow> listed{{1, "S1", "N", {"1 KHz", "50 mVac"}},
                                        {2, "S2", "T", {"10 KHz"}}};
    QCOMPARE(db.appendProgramListRows(listed), QString());
    // 300 result rows, so order is checked over a long list as well as the first and last entries.
    QCOMPARE(db.appendResultRows(resultRows(300)), QString());

    QList<TProgramListRow> listedBack;
    QCOMPARE(db.readProgramListRows(&listedBack), QString());
    QCOMPARE(listedBack.size(), 2);
    QCOMPARE(listedBack.at(1).no, 2);
    QCOMPARE(listedBack.at(1).mode, QStringLiteral("T"));
    // Rows come back padded to ProgramListParams values, with empty strings after the two that
    // were written.
    QCOMPARE(listedBack.at(0).params.size(), TReportDatabase::ProgramListParams);
    QCOMPARE(listedBack.at(0).params.mid(0, 3), QStringList({"1 KHz", "50 mVac", ""}));

    QList<TReportRow> back;
    QCOMPARE(db.readResultRows(&back), QString());
    QCOMPARE(back.size(), 300);
    QCOMPARE(back.at(1).no, QStringLiteral("2*"));
    QCOMPARE(back.at(299).params.constFirst(), QStringLiteral("a300"));
    // Result rows are padded the same way to ResultParams values.
    QCOMPARE(back.at(0).params.size(), TReportDatabase::ResultParams);

    // Closed and opened again: the file keeps its tables.
    db.CloseReportDatabase();
    QVERIFY(!db.isConnected());
    // Connecting again to the existing file finds its tables and rows.
    QCOMPARE(db.ConnectReportDatabase(), QString());
    QCOMPARE(db.readResultRows(&back), QString());
    QCOMPARE(back.size(), 300);
}

void TestReportDatabase::clearingEmptiesEveryTable()
{
    TReportDatabase db;
    QCOMPARE(db.OpenReportDatabase(), QString());
    QCOMPARE(db.appendProgramListRows({{1, "S1", "N", {}}}), QString());
    QCOMPARE(db.appendResultRows(resultRows(3)), QString());
    // Clearing tReport3 empties the result rows and keeps the program-list row.
    QCOMPARE(db.ClearReportTable("tReport3"), QString());
    QList<TReportRow> results;
    QList<TProgramListRow> listed;
    QCOMPARE(db.readResultRows(&results), QString());
    QCOMPARE(db.readProgramListRows(&listed), QString());
    QCOMPARE(results.size(), 0);
    QCOMPARE(listed.size(), 1);
    // Clearing all tables empties the program list as well.
    QCOMPARE(db.ClearReportTables(), QString());
    QCOMPARE(db.readProgramListRows(&listed), QString());
    QCOMPARE(listed.size(), 0);
}

void TestReportDatabase::unknownTablesAreNeverPutIntoAStatement()
{
    TReportDatabase db;
    QCOMPARE(db.OpenReportDatabase(), QString());
    QCOMPARE(db.appendResultRows(resultRows(2)), QString());
    // A name that is not a known table is refused with a message; the result rows below show that
    // the rest of the string was not run.
    const QString problem = db.ClearReportTable("tReport3; DROP TABLE tReport1");
    QVERIFY(!problem.isEmpty());
    QList<TReportRow> rows;
    QCOMPARE(db.readResultRows(&rows), QString());
    QCOMPARE(rows.size(), 2);
}

void TestReportDatabase::lockedDatabaseIsNamedAtOnceAndUsableLater()
{
    TReportDatabase db;
    QCOMPARE(db.OpenReportDatabase(), QString());
    db.CloseReportDatabase();
    {
        // A second connection under its own name, so it does not replace the store's connection;
        // BEGIN EXCLUSIVE holds the file's write lock.
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other");
        other.setDatabaseName(db.path());
        QVERIFY(other.open());
        QSqlQuery lock(other);
        QVERIFY(lock.exec("BEGIN EXCLUSIVE"));

        // The write-ahead log lets the store open; the first write is refused at once.
        QElapsedTimer timer;
        timer.start();
        const QString opened = db.OpenReportDatabase();
        // The open may succeed or fail while the lock is held; either way the message must name
        // the file and say it is locked.
        const QString problem = opened.isEmpty() ? db.appendResultRows(resultRows(3)) : opened;
        QVERIFY2(problem.contains("dbReport.sqlite") && problem.contains("locked"),
                 qPrintable(problem));
        // The refusal must come in under a second, not after a busy wait.
        QVERIFY(timer.elapsed() < 1000);
        // The lock is released, and the query and connection closed, before the block ends so
        // removeDatabase finds the connection no longer in use.
        QVERIFY(lock.exec("ROLLBACK"));
        lock.finish();
        other.close();
    }
    QSqlDatabase::removeDatabase("other");
    QCOMPARE(db.OpenReportDatabase(), QString());
    QCOMPARE(db.appendResultRows(resultRows(1)), QString());
    QList<TReportRow> rows;
    QCOMPARE(db.readResultRows(&rows), QString());
    QCOMPARE(rows.size(), 1); // nothing of the refused list was kept
}

void TestReportDatabase::unwritableDatabaseIsNamed()
{
    // A folder where the file should be: nothing can be opened or written there.
    const QString path = m_station->path("Database/blocked.sqlite");
    // A directory is made at the file's path, so the store cannot create or open a file there.
    QVERIFY(QDir().mkpath(path));
    TReportDatabase db;
    db.setPath(path);
    const QString problem = db.OpenReportDatabase();
    QVERIFY2(problem.contains("blocked.sqlite") && problem.contains("cannot be opened"),
             qPrintable(problem));
    QVERIFY(!db.isConnected());
    // With no connection, writing rows fails with a message as well.
    QVERIFY(!db.appendResultRows(resultRows(1)).isEmpty());
}

QTEST_GUILESS_MAIN(TestReportDatabase)
#include "tst_reportdatabase.moc"
