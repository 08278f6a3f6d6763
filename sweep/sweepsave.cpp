// "Save to Datafile" and the save questions: the sweep data file written from the
// window's lines and the step they were measured with.

#include "sweep/sweepmodel.h"

#include "base/mainstate.h"
#include "base/operator.h"
#include "config/systemsettings.h"
#include "sweep/sweepcontrols.h"
#include "sweep/sweepfile.h"
#include "testprogram/testprogram.h"

#include <QDateTime>

using namespace SweepControls;

void TSweepModel::BtnSave2Click()
{
    const QStringList buttons{btnLoad, btnStart, btnDelete, btnSave1, btnSave2, btnReset};
    enable(buttons, false);
    SaveSweepFile();
    enable(buttons, true);
}

bool TSweepModel::OfferSave()
{
    if (!m_s.OfferSaveOnReset)
        return true;
    if (ShowMessageDialog(graphicText(85), mkConfirmation, mbYesNo) == mrYes
        && !SaveSweepFile())
        return false;
    m_s.OfferSaveOnReset = false;
    return true;
}

bool TSweepModel::SaveSweepFile()
{
    FileDialogRequest request;
    request.folder = SystemSettings().GraphicFile;
    request.header = graphicText(90);
    request.filters = {{graphicText(93), QStringLiteral("*.csv")}};
    request.proposedPath = m_program.TestFilePath;
    request.defaultExtension = QStringLiteral(".csv");
    const FileDialogAnswer answer = Operator::instance().saveFile(request);
    if (!answer.confirmed)
        return false;
    const QString problem = WriteSweepFileTo(answer.path);
    if (!problem.isEmpty()) {
        Operator::instance().showStandardMessage(problem, mkError);
        return false;
    }
    // The lines count as saved only once they are in the file.
    m_s.ResultsUnsaved = false;
    m_s.OfferSaveOnReset = false;
    return true;
}

QString TSweepModel::WriteSweepFileTo(const QString &path)
{
    TSweepFileContent content;
    const QDateTime now = QDateTime::currentDateTime();
    content.dateText = MainState::formatDate(now.date());
    content.timeText = MainState::formatTime(now.time());
    content.testFileName = m_program.TestFileName;
    // The step the lines were measured with: the template, whatever step is current now.
    content.stepNumber = m_sweptStep;
    content.stepFields << NormalMode;
    for (int field = 3; field <= 21; ++field)
        content.stepFields << m_program.TemplateField(field);
    content.kindName = SweepKindName(m_page);
    content.inputs = inputs(m_page);
    content.leftMin = m_leftView.min;
    content.leftMax = m_leftView.max;
    content.decimalSymbol = SystemSettings().DecimalSymbol;
    return WriteSweepFile(path, SweepFileText(content, m_s));
}
