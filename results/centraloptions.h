#pragma once

#include <QList>
#include <QPair>
#include <QString>

// The line's central database: a PostgreSQL server named in libpq's keyword form,
// "host=db.line port=5432 dbname=results user=station", or as a URI,
// "postgresql://station@db.line:5432/results". No secret ever stands in the station's
// settings, in either form: libpq takes the password from the user's password file
// (~/.pgpass, PGPASSFILE) or PGPASSWORD, as PostgreSQL users expect.

// What is wrong with `options`; empty when they can be used. A text that names a secret
// (a password or a key's passphrase, also under a percent-encoded key, or a whole
// connection string given as the database name) is refused without being repeated.
QString CentralOptionsProblem(const QString &options);
// `options` as a message may show them: every secret in them replaced by "***".
QString CentralOptionsShown(const QString &options);

using CentralOptionPairs = QList<QPair<QString, QString>>;
// The key=value pairs of `options` in either form, keys in lower case and the URI's parts
// decoded, as libpq reads them; false and `problem` (which repeats no value) when they
// cannot be read.
bool ParseCentralOptions(const QString &options, CentralOptionPairs *pairs, QString *problem);
