#pragma once

#include "testprogram/stepeditor.h"
#include "testprogram/testfile.h"
#include "testprogram/testprogram.h"
#include "tests/support/teststation.h"

#include <QTest>

// Loads the station's test file `name` (from "Ziz/") into the editor's program as File
// "Open" leaves it: path and name set.
inline void loadStationProgram(const TestStation &station, TStepEditor &editor,
                               const QString &name)
{
    TTestProgram loaded;
    const QString path = station.path("Ziz/" + name);
    QCOMPARE(LoadTestFile(path, loaded), QString());
    loaded.TestFilePath = path;
    loaded.TestFileName = name;
    editor.replaceProgram(loaded);
}
