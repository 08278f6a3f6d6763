#pragma once

#include "base/mainstate.h"
#include "instrument/driver7180.h"
#include "instrument/fixturecontrol.h"
#include "results/resultsreplication.h"
#include "results/resultsstore.h"
#include "testprogram/stepeditor.h"
#include "testprogram/testfilecommands.h"
#include "testprogram/testprogram.h"

#include <functional>
#include <memory>

// The widget-free heart of the station: the program-wide state, the loaded test program
// and the commands on it. The main window shows it; the headless runner uses it alone.
class StationCore final
{
public:
    StationCore();

    // The start-up initialisation that needs no window: model id, choice lists, the
    // scanner and start input, the analyser and its controller, and a new one-step test
    // program. Settings must have been read. `startPass` is what the handler's start
    // input does (the run controller's start).
    void initialise(std::function<void()> startPass);

    // Creates the folders the settings name for test, data, adapter and graphic files, so
    // files are stored and dialogs open where the settings say. Tells the operator which
    // folder cannot be created.
    void createSettingsFolders();
    // Opens the station's results store; a store that cannot be opened is named to the
    // operator and the station runs without it (the data files keep every piece). With a
    // central database in the settings, its pieces are sent there from now on.
    void openResultsStore();
    // True when the analyser link runs on the built-in simulator: no part is measured.
    static bool analyserSimulated();
    // What the operator must hear when `restored` (from StationFolder::populate) holds the
    // settings file: the station lost its settings and runs on the shipped defaults, which
    // simulate the analyser. Empty when the settings file was not restored.
    static QString restoredSettingsNotice(const QStringList &restored);

    MainState state;
    TTestProgram program;
    TStepEditor editor{program, state};
    TTestFileCommands fileCommands{editor, state};
    Driver7180 driver;
    // The scanner and start input chosen by "Control="; set by `initialise`.
    std::unique_ptr<FixtureControl> fixture;
    ResultsStore results;
    ResultsReplication replication;
};
