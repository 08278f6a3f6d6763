#include "app/stationcore.h"

#include "app/stationfolder.h"
#include "config/systemsettings.h"
#include "testprogram/choicelists.h"

StationCore::StationCore() = default;

void StationCore::initialise()
{
    state.modelId = QStringLiteral("fd7180");
    TChoiceLists lists;
    LoadChoiceLists(lists,
                    StationFolder::filePath(state.modelId),
                    SystemSettings().ControlKind,
                    SystemSettings().CharacterSet);
    editor.setChoiceLists(lists);
    fileCommands.newCommand();
}
