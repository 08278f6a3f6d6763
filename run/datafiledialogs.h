#pragma once

#include "run/datafile.h"

#include <QString>

// The two windows of the data store: "Data File Information" and "Data File Confirmation".
// The station shows its own windows; tests answer from scripts. Without any installed, the
// information is left empty and an existing file is continued, never overwritten.
class DataFileDialogs
{
public:
    enum ExistingFileAction { Overwrite, Append };

    virtual ~DataFileDialogs() = default;

    // The information window with its four fields emptied; true when left with "Ok".
    virtual bool askInformation(TDataFileInfo &info) = 0;
    // The confirmation window for the existing file `path`.
    virtual ExistingFileAction askExistingFile(const QString &path) = 0;
};
