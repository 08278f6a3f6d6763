#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>

// What a station's results store knows of its sending to one central database (`target`,
// the setting's options): the replication keeps it beside the pieces.
struct ReplicationStatus
{
    struct SetAside
    {
        QString what;   // piece, run, station, chart limits
        QString key;    // station/run/record, station/run, ...
        QString reason; // the central database's answer
        QString when;   // set aside then (a results time text)
    };
    qint64 backlog = 0;       // pieces not yet sent
    QList<SetAside> setAside; // rows the central database refused, oldest first
    int centralVersion = -1;  // of its tables when last reached; -1: never reached
    QString lastExchange;     // when pieces last went through (or none were due); empty: never
};

// The pieces of the store on `local` that `target` does not have yet: those after its mark.
QString ReplicationBacklog(QSqlDatabase local, const QString &target, qint64 *backlog);

// Reads the status of the store at `storePath` (opened read-only) for `target`; an empty
// text, or what failed.
QString
ReadReplicationStatus(const QString &storePath, const QString &target, ReplicationStatus *status);
