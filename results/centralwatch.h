#pragma once

#include <QString>

// Gives up a connection to the central database whose server has gone silent: a request
// sent and nothing heard since, for longer than the connection's bound. A stopped server's
// kernel still acknowledges every packet, so neither keepalives nor libpq notice it; here
// the socket is shut down from a thread of its own, and the call waiting on it returns with
// an error at once. A server that streams an answer slowly, or an idle connection, is left
// alone. The times are the server's, real even where the station runs on a virtual clock.
//
// `connection` (open, QPSQL) is watched from now on with the bound `silenceMs`; it must be
// unwatched before it is closed.
void WatchCentralConnection(const QString &connection, int silenceMs);
void UnwatchCentralConnection(const QString &connection);
