#include "run/runcontroller.h"

#include "instrument/driver7180.h"
#include "link/controllerlink.h"
#include "testprogram/stepeditor.h"
#include "testprogram/stepstore.h"
#include "testprogram/testprogram.h"

void TRunController::btnTestClick()
{
    if (isBusy())
        return;
    m_testRunning = true;
    const QStringList runButtons{QStringLiteral("btnTest"), QStringLiteral("BtnSTART")};
    emit groupBarRestored();
    enable(runButtons, false);
    m_driver.SkipDcDelay = false;
    m_display.hideVerdict();
    if (!m_driver.link().isOpen())
        openLinkAgain();

    // The editor's settings are measured in the scratch slot; the program stays as it is.
    constexpr int slot = TTestProgram::TestSlot;
    const int current = m_program.CurrentStep;
    m_program.CurrentStep = slot;
    StoreStepInto(m_program, m_editor.pages(), slot);
    m_driver.markSettingsStale();
    m_driver.StepFail = false;
    emit raiseRequested();
    m_program.CurrentMode
        = TrimField(m_program.GetField(2, slot)) == TransformerMode ? TransformerMode : NormalMode;
    StoreStepInto(m_program, m_editor.pages(), slot);

    TStepResult &result = m_driver.StepResult;
    result.MajorDisplay.clear();
    result.MinorDisplay.clear();
    m_driver.MeasureStep();
    ShowStep(m_program, m_editor.pages(), m_editor.choiceLists());
    const bool failed = m_driver.StepFail;
    signalHandler(failed ? Scanner::HandlerFail : Scanner::HandlerPass);
    if (m_program.CurrentMode == NormalMode
        && TrimField(m_program.GetField(11, slot)) == QLatin1String("OFF")) {
        result.MinorMantissa.clear();
        result.MinorUnit.clear();
    }
    m_display.showTestResult(
        failed, result.MajorMantissa, result.MajorUnit, result.MinorMantissa, result.MinorUnit);
    m_program.CurrentStep = current;
    m_driver.BiasOff();
    enable(runButtons, true);
    m_testRunning = false;
    becameIdle();
}
