#pragma once

#include <QString>

// The database a results command reads, open under `connection`: the station's results
// store, or with `central` the line's central database of the settings, read-only, its
// tables of this program's version (never made or upgraded here). An empty text, or what is
// wrong, naming the file or the setting.
QString OpenResultsDatabase(bool central, const QString &connection);
void CloseResultsDatabase(bool central, const QString &connection);
// The central database the station's settings name, in `options`; an empty text, or that
// none is set.
QString CentralDatabaseSetting(QString *options);
