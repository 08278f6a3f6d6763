#pragma once

#include <QString>

class ResultsStore;

// The data file is the record of the pieces; the results store is filled beside it, one
// transaction after each append. A piece appended but never committed (the program killed
// in between, a full disk) is added from the data file: every piece line of `dataFile` at
// a place the store does not hold goes in, in one transaction, under a run of its own named
// by the file's header. Its time is the file's last change and its cycle time 0 (the file
// keeps neither); a result passed when its piece passed, or else when its value lies within
// its limits. Reads the file once: time in proportion to its size (at most the 5000 pieces
// a data file takes from the station). Returns an empty text or what failed; `added`
// receives the number of pieces added.
QString CatchUpDataFile(ResultsStore &store, const QString &dataFile, qint64 *added);
