#pragma once

#include "config/systemsettings.h"
#include "instrument/driver7180.h"
#include "language/translations.h"
#include "run/datafiledialogs.h"
#include "run/runcontroller.h"
#include "station/stationcore.h"
#include "tests/instrument/drivertestsupport.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QList>
#include <QStringList>

#include <utility>

// Answers the data store's windows from scripts and records what they were asked. An
// information window without a scripted answer is left with "Ok" and empty fields; a
// confirmation without one continues the file.
class ScriptedDataFileDialogs final : public DataFileDialogs
{
public:
    QList<std::pair<bool, TDataFileInfo>> informationAnswers;
    QList<ExistingFileAction> existingAnswers;
    QStringList asked;

    bool askInformation(TDataFileInfo &info) override
    {
        asked << QStringLiteral("information");
        if (informationAnswers.isEmpty())
            return true;
        const auto answer = informationAnswers.takeFirst();
        info = answer.second;
        return answer.first;
    }
    ExistingFileAction askExistingFile(const QString &path) override
    {
        asked << QStringLiteral("exists ") + path;
        return existingAnswers.isEmpty() ? Append : existingAnswers.takeFirst();
    }
};

// Message texts of the shipped station, loaded for the harness's lifetime.
struct LoadedTexts
{
    LoadedTexts()
    {
        CreateTranslationTables();
        LoadMessageTexts();
    }
    ~LoadedTexts() { FreeTranslationTables(); }
};

// The production run on the simulated station in virtual time: a populated station folder,
// the link to the simulator, the station core, the driver, the run controller with
// scripted data file windows, and the scripted operator.
class RunHarness
{
public:
    explicit RunHarness(const QByteArray &fixture = LinkTestStation::fixture())
        : t(fixture)
    {
        SystemSettings() = TSystemSettings();
        SystemSettings().setDefaultFolders();
        m_ready = t.isReady() && t.link.OpenGpibUsbController() && core.results.open().isEmpty();
        controller.dataStore().setDialogs(&dialogs);
        core.state.startTriggerState = stIdle;
        op().clear();
    }

    bool isReady() const { return m_ready; }
    ScriptedOperator &op() { return t.station.op; }
    TTestProgram &program() { return core.program; }
    TRunState &run() { return controller.runState(); }
    TResultGrid &grid() { return controller.grid(); }
    TDataStore &store() { return controller.dataStore(); }

    // A program of the given steps, as if loaded from "Coil.ziz" in the station's folder.
    void useProgram(int stepCount)
    {
        program().StepCount = stepCount;
        program().CurrentStep = 1;
        program().TestFileName = QStringLiteral("Coil.ziz");
        program().TestFilePath = t.station.path(QStringLiteral("Ziz/Coil.ziz"));
    }

    // The texts of every message of kind `what` ("message", "standard", "number").
    QStringList asked(const QString &what) const
    {
        QStringList texts;
        for (const ScriptedOperator::Asked &a : t.station.op.asked) {
            if (a.what == what)
                texts << a.text;
        }
        return texts;
    }

    QString dataPath(const QString &name) const { return t.station.path(name); }

    // "id;verdict" of every piece in the station's results store, in the order stored.
    QStringList storedPieces() const
    {
        QSqlQuery query(QSqlDatabase::database(core.results.connectionName()));
        QStringList pieces;
        if (!query.exec(QStringLiteral("SELECT piece_id, verdict FROM piece ORDER BY rowid")))
            return {QStringLiteral("query failed")};
        while (query.next())
            pieces << query.value(0).toString() + QLatin1Char(';') + query.value(1).toString();
        return pieces;
    }

    // The lines of a data file, without their CR LF.
    static QStringList fileLines(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"));
        if (!lines.isEmpty() && lines.constLast().isEmpty())
            lines.removeLast();
        return lines;
    }

    LinkTestStation t;
    LoadedTexts texts;
    StationCore core;
    Driver7180 driver{core.program, t.link};
    TRunController controller{core, driver};
    ScriptedDataFileDialogs dialogs;

private:
    bool m_ready = false;
};

// A Normal step measuring the default 1 mH inductor: inductance within 0.9 to 1.1 mH and,
// when `minor` is given ("Q", "R", ...), a second result with limits `minorLow`-`minorHigh`.
inline void setInductorStep(TTestProgram &program,
                            int step,
                            const QString &minor = QStringLiteral("OFF"),
                            const QString &minorLow = QStringLiteral("0"),
                            const QString &minorHigh = QStringLiteral("0"),
                            const QString &minorUnit = QStringLiteral("Q"))
{
    setNormalStep(program,
                  step,
                  {{7, QStringLiteral("L")},
                   {8, QStringLiteral("0.9")},
                   {9, QStringLiteral("1.1")},
                   {10, QStringLiteral("mH")},
                   {11, minor},
                   {12, minorLow},
                   {13, minorHigh},
                   {14, minorUnit},
                   {21, QStringLiteral("Coil L%1").arg(step)}});
}
