#include "testprogram/fileinformation.h"

#include "base/operator.h"
#include "base/stationfolder.h"
#include "config/adapterreflist.h"
#include "config/textfile.h"
#include "config/textfileeditor.h"
#include "language/translations.h"
#include "testprogram/testprogram.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextDocument>

namespace {

const QString NoneText = QStringLiteral("None");

QString fileInformationText(int number)
{
    return MessageText(tlFileInformation, number);
}

// The companion text file of a test file: same folder and name, extension ".txt". A
// program that was never saved has no folder yet; its file goes to the station folder, as
// the program folder took it before.
QString textFilePathFor(const QString &testFilePath)
{
    QFileInfo test(testFilePath);
    if (test.isRelative())
        test.setFile(StationFolder::filePath(testFilePath));
    return test.dir().filePath(test.completeBaseName() + QStringLiteral(".txt"));
}

} // namespace

TFileInformation::TFileInformation(TTestProgram &program,
                                   TextFileEditor &textEditor,
                                   QObject *parent)
    : QObject(parent)
    , m_program(program)
    , m_textEditor(textEditor)
{
}

void TFileInformation::prepareShow()
{
    m_testFileLabel = QFileInfo(m_program.TestFilePath).fileName();
    const bool hasTextFile = !m_program.TextFileName.isEmpty();
    m_textFileLabel = hasTextFile ? m_program.TextFileName : fileInformationText(0);
    m_textFileComment = fileInformationText(hasTextFile ? 8 : 1);
    m_createEnabled = !hasTextFile;
    m_deleteEnabled = hasTextFile;
    const bool hasAdapter = !m_program.AdapterFileName.isEmpty();
    m_adapterLabel = hasAdapter ? m_program.AdapterFileName : fileInformationText(3);
    m_adapterComment = fileInformationText(hasAdapter ? 2 : 4);
    m_unselectAdapterEnabled = hasAdapter;
    emit changed();
}

void TFileInformation::createTextFile()
{
    const QString path = textFilePathFor(m_program.TestFilePath);
    // A file of that name holds someone's notes already (beside a copy saved under a new
    // name, say): it is emptied only when the operator says so.
    if (QFileInfo::exists(path)
        && ShowMessageDialog(path + MessageText(tlMain, 72), mkWarning, mbYesNo) != mrYes)
        return;
    QTextDocument *document = m_textEditor.document();
    document->clear();
    if (const QString problem = TextFile::save(path, *document); !problem.isEmpty()) {
        ShowMessageDialog(problem, mkError, mbOk);
        return;
    }
    m_program.TextFilePath = path;
    m_program.TextFileName = QFileInfo(path).fileName();
    m_textEditor.setTextFile(m_program.TextFileName, m_program.TextFilePath);
    m_textFileLabel = QFileInfo(m_program.TextFileName).completeBaseName();
    m_textFileComment = fileInformationText(6);
    m_createEnabled = false;
    m_deleteEnabled = true;
    emit textFileLabelChanged(m_textFileLabel);
    emit changed();

    // Leaving the editor offers to save the text; what the operator declined stays unsaved.
    emit editTextFile();
}

void TFileInformation::deleteTextFile()
{
    const QString name = m_program.TextFileName;
    if (ShowMessageDialog(
            fileInformationText(7) + name + QStringLiteral(" ?"), mkConfirmation, mbYesNo)
        != mrYes)
        return;
    QFile file(m_program.TextFilePath);
    if (file.exists() && !file.remove()) {
        // The file is still there: the names keep showing it.
        ShowMessageDialog(
            QStringLiteral("Text file %1 is not deleted: %2")
                .arg(QDir::toNativeSeparators(m_program.TextFilePath), file.errorString()),
            mkError,
            mbOk);
        return;
    }
    showNoTextFile();
}

void TFileInformation::showNoTextFile()
{
    m_program.TextFileName.clear();
    m_program.TextFilePath.clear();
    // The editor forgets the file, and its caption and the labels say there is none.
    m_textEditor.newFile();
    m_textFileLabel = NoneText;
    m_textFileComment = fileInformationText(1);
    m_createEnabled = true;
    m_deleteEnabled = false;
    emit textFileLabelChanged(NoneText);
    emit changed();
}

void TFileInformation::unselectAdapter()
{
    ClearAdapterName(m_program);
    m_adapterLabel = NoneText;
    m_adapterComment = fileInformationText(4);
    m_unselectAdapterEnabled = false;
    emit adapterLabelChanged(NoneText);
    emit changed();
}
