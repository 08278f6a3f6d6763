#pragma once

#include <QString>

// The line's central database: a PostgreSQL server named in libpq's keyword form,
// "host=db.line port=5432 dbname=results user=station", or as a URI,
// "postgresql://station@db.line:5432/results". The password never stands in the station's
// settings, in either form: libpq takes it from the user's password file (~/.pgpass,
// PGPASSFILE) or PGPASSWORD, as PostgreSQL users expect.

// What is wrong with `options`; empty when they can be used. A text that names a password
// is refused without being repeated.
QString CentralOptionsProblem(const QString &options);
// `options` as a message may show them: every password in them replaced by "***".
QString CentralOptionsShown(const QString &options);

// Opens a connection named `connection` (QPSQL) and creates or upgrades the tables; an
// empty text, or what failed (the connection is then removed).
QString OpenCentralDatabase(const QString &options, const QString &connection);
void CloseCentralDatabase(const QString &connection);
