#pragma once

#include <QString>

class ResultsStore;

// The data file is the record of the pieces; the results store is filled beside it, one
// transaction after each append. A piece appended but never committed (the program killed
// in between, a full disk) is added from the data file: every piece line of `dataFile` the
// store does not hold goes in, under a run of its own named by the file's header. A piece is
// known by what it is (its line and the file's start line), not by where the file lies: a
// file moved, continued under another path or imported again adds nothing twice. Its time is
// the file's last change and its cycle time 0 (the file keeps neither); a result passed when
// its piece passed, or else as the live limit rule judges its value, converted into its
// limits' unit as the live measurement converts it (a unit of another kind refuses the
// file). Pieces go in by batches that each commit, so a store with little room moves
// forward and memory stays that of one batch. Returns an empty text or what failed, naming
// the file; `added` receives the number of pieces added, also when a later batch failed.
QString CatchUpDataFile(ResultsStore &store, const QString &dataFile, qint64 *added);
