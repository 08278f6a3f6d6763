#pragma once

#include "base/mainstate.h"
#include "config/adapterreflist.h"
#include "config/systemsettings.h"
#include "language/translations.h"
#include "testprogram/choicelists.h"
#include "testprogram/stepeditor.h"
#include "testprogram/testprogram.h"
#include "tests/support/testfiles.h"
#include "tests/support/teststation.h"

#include <QStringList>
#include <QTest>

// A populated station with the shipped texts, settings folders and choice lists, and a step
// editor on a new program.
struct ProgramFixture
{
    ProgramFixture()
    {
        CreateTranslationTables();
        LoadMessageTexts();
        SystemSettings() = TSystemSettings();
        SystemSettings().setDefaultFolders();
        LoadChoiceLists(lists, station.path(QStringLiteral("fd7180")), 0, QStringLiteral("UK"));
        editor.setChoiceLists(lists);
        editor.newTestProgram();
        ResetAdapterList();
        AdapterRefList().clearName();
        station.op.clear();
    }
    ~ProgramFixture() { FreeTranslationTables(); }

    TestStation station;
    MainState state;
    TTestProgram program;
    TChoiceLists lists;
    TStepEditor editor{program, state};
};

// Fields 1..count of a step.
inline QStringList stepFields(const TTestProgram &program, int step, int count = 24)
{
    QStringList fields;
    for (int f = 1; f <= count; ++f)
        fields << program.GetField(f, step);
    return fields;
}
