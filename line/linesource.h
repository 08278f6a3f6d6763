#pragma once

#include <QString>

// Where the line server reads: the line's central database (PostgreSQL options), or one
// station's own results store (a line of one).
struct LineSource
{
    QString central;   // libpq options; empty: the store below
    QString storePath; // the station's results.sqlite
    // The longest a query may run before the database ends it (the central database only).
    int queryLimitMs = 10000;
};

// Opens `source` under `connection` to read: nothing is created or changed there. An empty
// text, or what is wrong, naming the database or the file.
QString OpenLineSource(const LineSource &source, const QString &connection);
void CloseLineSource(const QString &connection);
// "the central database (host=... dbname=...)" or "the results store /path", for messages;
// a password in the options is never shown.
QString LineSourceShown(const LineSource &source);
