/*
 * Builds the station's window-free parts. The driver follows program edits from construction on,
 * and initialise loads the model's choice lists, installs the fixture control, prepares the
 * instrument and starts a new test program.
 */
#include "app/stationcore.h"

#include "app/stationfolder.h"
#include "config/systemsettings.h"
#include "link/controllerlink.h"
#include "testprogram/choicelists.h"

StationCore::StationCore()
    : driver(program, ControllerLink::instance())
{
    driver.followProgramEdits(editor, fileCommands);
}

void StationCore::initialise(std::function<void()> startPass)
{
    state.modelId = QStringLiteral("fd7180");
    TChoiceLists lists;
    LoadChoiceLists(lists,
                    StationFolder::filePath(state.modelId),
                    SystemSettings().ControlKind,
                    SystemSettings().CharacterSet);
    editor.setChoiceLists(lists);
    // The fixture is created only here, so it exists after initialise, not after construction.
    fixture = std::make_unique<FixtureControl>(SystemSettings(), ControllerLink::instance(), state);
    fixture->install(driver, std::move(startPass));
    driver.InitInstrument();
    driver.PrepareInstrument();
    fileCommands.newCommand();
    state.automodeRunning = false;
    state.startTriggerState = stBusy;
}
