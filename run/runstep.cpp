#include "run/runcontroller.h"

#include "base/mainstate.h"
#include "base/operator.h"
#include "base/waitservice.h"
#include "instrument/driver7180.h"
#include "testprogram/stepstore.h"
#include "testprogram/testprogram.h"

namespace {
const QString Off = QStringLiteral("OFF");
const QString Blank = QStringLiteral(" ");
} // namespace

void TRunController::RunStep()
{
    const int step = m_program.CurrentStep;
    const QString mode = TrimField(m_program.GetField(2, step));
    if (const int field = BreakTextField(mode)) {
        const QString breakText = TrimField(m_program.GetField(field, step));
        if (!breakText.isEmpty()) {
            ShowMessageDialog(breakText, mkInformation, mbOk);
            // An Escape that closed the message does not stop the pass; closing does.
            m_state.runStopRequested = m_closeStop;
        }
    }
    if (mode != NormalMode && mode != TransformerMode) {
        reportUnmeasurableStep(step);
        return;
    }
    m_driver.MeasureStep();
    if (m_driver.MeasuredKind == Driver7180::NormalStep)
        writeNormalRows(step);
    else
        writeTransformerRow(step);
}

void TRunController::reportUnmeasurableStep(int step)
{
    // An empty line of a test file: nothing can be measured, so the piece cannot pass.
    ShowMessageDialog(QStringLiteral("Step %1 of the test file %2 is neither a Normal nor a "
                                     "Transformer step. It is not measured; the piece fails.")
                          .arg(step)
                          .arg(m_program.TestFileName),
                      mkWarning,
                      mbOk);
    ++m_run.PieceFailCount;
    showStepLabel(step);
    ++m_program.CurrentStep;
}

void TRunController::writeNormalRows(int step)
{
    const auto field = [&](int f) { return m_program.GetField(f, step); };
    const bool major = TrimField(field(7)) != Off;
    const bool minor = TrimField(field(11)) != Off;
    if (major)
        WriteResultRow(TResultGrid::MajorRow, field(8), field(9), field(10),
                       field(21));
    // Both rows carry the step's number.
    if (major && minor)
        --m_program.CurrentStep;
    if (minor)
        WriteResultRow(TResultGrid::MinorRow, field(12), field(13), field(14),
                       field(21));
    if (!major && !minor) {
        showStepLabel(m_program.CurrentStep);
        ++m_program.CurrentStep;
    }
}

void TRunController::writeTransformerRow(int step)
{
    const auto field = [&](int f) { return m_program.GetField(f, step); };
    m_driver.StepResult.MinorFail = false;
    WriteResultRow(TResultGrid::MajorRow, field(9), field(10), field(11), field(16));
}

void TRunController::WriteResultRow(int kind,
                                    const QString &low,
                                    const QString &high,
                                    const QString &limitUnit,
                                    const QString &description)
{
    const TStepResult &result = m_driver.StepResult;
    const bool major = kind == TResultGrid::MajorRow;
    const bool fail = major ? result.MajorFail : result.MinorFail;
    const QString display = major ? result.MajorDisplay : result.MinorDisplay;
    const int step = m_program.CurrentStep;
    ++m_run.GridRow;
    m_grid.WriteRow(m_run.GridRow,
                    kind,
                    {QStringLiteral("  ") + QString::number(step),
                     description,
                     low + Blank + limitUnit,
                     display,
                     high + Blank + limitUnit,
                     fail ? QStringLiteral("FAIL") : QStringLiteral("PASS")},
                    fail);
    if (fail)
        ++m_run.PieceFailCount;
    m_run.PassResults.append({step, kind, description, display, fail, low, high});
    // The grid paints the new row at once.
    WaitMs(1);
    m_store.StorePieceResult(result, major ? rkMajor : rkMinor, limitUnit);
    m_run.PieceRecordIndex = m_state.runStopRequested ? 1 : m_run.PieceRecordIndex + 2;
    showStepLabel(step);
    ++m_program.CurrentStep;
}

void TRunController::showStepLabel(int step)
{
    m_labelStep = step;
    emit stepLabelChanged(step);
}
