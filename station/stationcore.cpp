#include "station/stationcore.h"

#include "base/operator.h"
#include "base/stationfolder.h"
#include "config/systemsettings.h"
#include "link/controllerlink.h"
#include "results/centraldatabase.h"
#include "testprogram/choicelists.h"

#include <QDir>
#include <QFileInfo>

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
    createSettingsFolders();
    openResultsStore();
    fixture = std::make_unique<FixtureControl>(SystemSettings(), ControllerLink::instance(), state);
    fixture->install(driver, std::move(startPass));
    driver.InitInstrument();
    driver.PrepareInstrument();
    fileCommands.newCommand();
    state.automodeRunning = false;
    state.startTriggerState = stBusy;
}

void StationCore::createSettingsFolders()
{
    if (const QString problem = CreateSettingsFolders(); !problem.isEmpty())
        ShowMessageDialog(problem, mkWarning, mbOk);
}

void StationCore::openResultsStore()
{
    if (const QString problem = results.open(); !problem.isEmpty()) {
        Operator::instance().showStandardMessage(
            problem + QStringLiteral(" Pieces are stored in the data files only."), mkWarning);
        return;
    }
    const QString central = SystemSettings().CentralDatabase;
    if (central.isEmpty())
        return;
    if (const QString problem = CentralOptionsProblem(central); !problem.isEmpty()) {
        Operator::instance().showStandardMessage(
            problem + QStringLiteral(" The results stay on the station."), mkWarning);
        return;
    }
    replication.start(results.path(), central);
}

bool StationCore::analyserSimulated()
{
    return ControllerLink::instance().settings().interfaceName.trimmed().toUpper()
           == QLatin1String("SIMULATOR");
}

QString StationCore::restoredSettingsNotice(const QStringList &restored)
{
    const QString settingsFile = QFileInfo(SettingsFilePath()).fileName();
    if (!restored.contains(settingsFile))
        return {};
    QString notice = QStringLiteral("The settings file %1 was missing and has been recreated "
                                    "from the station's defaults.")
                         .arg(QDir::toNativeSeparators(SettingsFilePath()));
    if (analyserSimulated())
        notice += QStringLiteral(" The analyser is SIMULATED (Interface=SIMULATOR): parts are "
                                 "not really measured. Choose the real interface in Option, "
                                 "Setup and start the station anew.");
    else
        notice += QStringLiteral(" Check every value in Option, Setup.");
    return notice;
}
