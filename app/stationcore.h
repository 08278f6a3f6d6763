#pragma once

#include "app/mainstate.h"
#include "instrument/driver7180.h"
#include "testprogram/stepeditor.h"
#include "testprogram/testfilecommands.h"
#include "testprogram/testprogram.h"

// The widget-free heart of the station: the program-wide state, the loaded test program
// and the commands on it. The main window shows it; the headless runner uses it alone.
class StationCore final
{
public:
    StationCore();

    // The start-up initialisation that needs no window: model id, choice lists, the
    // analyser and its controller, and a new one-step test program. Settings must have
    // been read.
    void initialise();

    MainState state;
    TTestProgram program;
    TStepEditor editor{program, state};
    TTestFileCommands fileCommands{editor, state};
    Driver7180 driver;
};
