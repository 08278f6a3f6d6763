#include "cli/headlessstation.h"

#include "base/operator.h"
#include "base/stationfolder.h"
#include "config/systemsettings.h"
#include "instrument/driver7180.h"
#include "instrument/fixturecontrol.h"
#include "language/translations.h"
#include "link/controllerlink.h"
#include "testprogram/testfile.h"
#include "testprogram/testprogram.h"

#include <QDir>
#include <QFileInfo>

int HeadlessError(const QString &text)
{
    Operator::instance().showStandardMessage(text, mkError);
    return HeadlessExitError;
}

THeadlessStation::~THeadlessStation()
{
    if (m_textsCreated)
        FreeTranslationTables();
    if (m_previousClock)
        WaitService::install(m_previousClock);
}

QString THeadlessStation::open(const QString &stationDir, bool virtualTime, Use use)
{
    const QString station = stationDir.isEmpty() ? StationFolder::defaultPath() : stationDir;
    if (use != Work) {
        const QString settings = QDir(station).filePath(QFileInfo(SettingsFilePath()).fileName());
        if (!QFileInfo(settings).isFile())
            return QStringLiteral("%1 is no station folder: it holds no settings file %2.")
                .arg(QDir::toNativeSeparators(station), QFileInfo(settings).fileName());
    } else if (const QString problem = StationFolder::populate(station); !problem.isEmpty()) {
        return problem;
    }
    if (use != ReadOnly) {
        m_lock.emplace(station);
        if (!m_lock->acquire())
            return StationLock::heldText();
    }
    StationFolder::setRoot(QDir(station).absolutePath());
    m_previousClock = &WaitService::instance();
    if (virtualTime) {
        m_virtualClock.emplace();
        WaitService::install(&*m_virtualClock);
    }
    CreateTranslationTables();
    m_textsCreated = true;
    LoadMessageTexts();
    if (const std::optional<SettingsFileError> problem = ReadSettings())
        return problem->message;
    // As the window's start-up does: what a command stores finds its folder. A folder that
    // cannot be made is told; a command that needs it names it again when it writes.
    if (const QString problem = CreateSettingsFolders(); !problem.isEmpty())
        Operator::instance().showStandardMessage(problem, mkWarning);
    return {};
}

QString HeadlessInputPath(const QString &named, const QString &folder)
{
    if (QFileInfo(named).isFile() || !QDir::isRelativePath(named))
        return QFileInfo(named).absoluteFilePath();
    return QDir(folder).filePath(named);
}

QString LoadHeadlessProgram(const QString &named, TTestProgram &program)
{
    const QString path = HeadlessInputPath(named, SystemSettings().ZIZFiles);
    if (const QString problem = LoadTestFile(path, program); !problem.isEmpty())
        return problem;
    program.TestFilePath = path;
    program.TestFileName = QFileInfo(path).fileName();
    return {};
}

QString OpenHeadlessAnalyser(ControllerLink &link,
                             Driver7180 &driver,
                             FixtureControl &fixture,
                             const QString &consequence)
{
    // The scanner switches each step's contacts; the start input is not polled headless.
    fixture.install(driver, [] {});
    driver.InitInstrument();
    if (!link.isOpen())
        return QStringLiteral("The analyser link (%1) is not available; %2.")
            .arg(link.deviceText(), consequence);
    driver.PrepareInstrument();
    return {};
}
