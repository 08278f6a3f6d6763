#pragma once

#include <QTextStream>

// `ravik-view results status`: how the sending of the station's pieces to the line's
// central database stands: the pieces that wait, the rows it refused (set aside), the
// version of its tables and when pieces last went through.
int ShowResultsStatus(QTextStream &out);
