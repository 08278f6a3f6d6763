#include "testprogram/testfilecommands.h"

#include "base/mainstate.h"
#include "base/operator.h"
#include "base/stationfile.h"
#include "config/adapterreflist.h"
#include "config/systemsettings.h"
#include "language/translations.h"
#include "testprogram/commaimport.h"
#include "testprogram/stepeditor.h"
#include "testprogram/testfile.h"
#include "testprogram/testprogram.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace {

const QString NewProgramPath = QStringLiteral("Test.ziz");
const QString NewProgramTitle = QStringLiteral("Ravik View Pro All Mode ");
const QString EditorCaption = QStringLiteral("Text File Editor");
const QString NoneText = QStringLiteral("None");

QList<QPair<QString, QString>> testFileFilter()
{
    return {{MessageText(tlMain, 11), QStringLiteral("*.ziz")}};
}

} // namespace

TTestFileCommands::TTestFileCommands(TStepEditor &editor, MainState &state, QObject *parent)
    : QObject(parent)
    , m_editor(editor)
    , m_state(state)
{
}

bool TTestFileCommands::allowed() const
{
    return !m_passwordCheck || m_passwordCheck();
}

bool TTestFileCommands::askSaveChanges(const QString &question)
{
    return !m_state.testProgramModified
           || AskSaveBeforeLeaving(question, [this] { return save(); });
}

bool TTestFileCommands::mayLeaveProgram()
{
    m_editor.AskStoreEditedStep();
    return askSaveChanges(
        QStringLiteral("Do you want to save the changes before open a new test file?"));
}

bool TTestFileCommands::closeQuery()
{
    m_editor.AskStoreEditedStep();
    if (m_state.testProgramModified) {
        return askSaveChanges(MessageText(tlMain, 56) + QStringLiteral(" ")
                              + m_editor.program().TestFileName + QStringLiteral(" ")
                              + MessageText(tlMain, 57));
    }
    return ShowMessageDialog(MessageText(tlMain, 58), mkConfirmation, mbYesNo) == mrYes;
}

void TTestFileCommands::newCommand()
{
    if (!mayLeaveProgram())
        return;
    m_editor.newTestProgram();
    ResetAdapterList();
    ClearAdapterName(m_editor.program());
    emit titleChanged(NewProgramTitle);
    emit testFileLabelChanged(MessageText(tlMain, 45));
    emit adapterLabelChanged(NoneText);
    emit textFileLabelChanged(NoneText);
    emit textFileEditorCaptionChanged(EditorCaption);
}

void TTestFileCommands::openCommand()
{
    emit settingsCacheStale();
    if (!mayLeaveProgram())
        return;

    FileDialogRequest request;
    request.folder = SystemSettings().ZIZFiles;
    request.header = MessageText(tlMain, 9);
    request.filters = testFileFilter() + testFileFilter();
    request.preselectedFilter = 1;
    request.defaultExtension = QStringLiteral(".ziz");
    const FileDialogAnswer answer = Operator::instance().openFile(request);
    if (!answer.confirmed)
        return;

    // The file is read into a program of its own: when it cannot be taken, the program in
    // memory and its adapter list stay as they were.
    const bool commaFile = answer.filterIndex == 0;
    TTestProgram loaded;
    if (!load(answer.path, commaFile, loaded))
        return;

    // The list in force and its name go together: a program without an adapter shows
    // "None" and measures without one, whatever the program before used.
    ResetAdapterList();
    m_editor.newTestProgram();
    TTestProgram &program = m_editor.program();
    loaded.StepTemplate = program.StepTemplate;
    loaded.TestFilePath = answer.path;
    loaded.TestFileName = QFileInfo(answer.path).fileName();
    AdapterRefList().clearName();
    emit adapterLabelChanged(NoneText);
    emit testFileLabelChanged(FileLabelName(loaded.TestFileName));
    emit titleChanged(MessageText(tlMain, 13) + m_state.versionText + QStringLiteral(" - ")
                      + loaded.TestFileName);
    if (commaFile) {
        loaded.AdapterFileName.clear();
        loaded.AdapterFilePath.clear();
        m_editor.replaceProgram(loaded);
        return;
    }
    m_editor.replaceProgram(loaded);
    afterOpen();
    m_state.stepEdited = false;
}

bool TTestFileCommands::load(const QString &path, bool commaFile, TTestProgram &loaded)
{
    QString error;
    if (commaFile) {
        TCodeTable table;
        error = table.load(CodeTablePath());
        if (error.isEmpty())
            error = ImportCommaFile(path, table, loaded);
    } else {
        error = LoadTestFile(path, loaded);
    }
    if (error.isEmpty())
        return true;
    ShowMessageDialog(error, mkError, mbOk);
    return false;
}

void TTestFileCommands::afterOpen()
{
    openAdapterList();
    if (SystemSettings().AutoOpenDatafileFlag == 1)
        emit openAutomaticDataFile();
    else
        emit dataFileLabelChanged(MessageText(tlMain, 35));
    openTextFile();
}

void TTestFileCommands::openAdapterList()
{
    TTestProgram &program = m_editor.program();
    if (program.AdapterFileName.isEmpty())
        return;
    const QString named = program.AdapterFileName;
    const QString plain = AdapterPlainName(named);
    if (plain != named) {
        // Only the adapter folder holds adapter lists; a name with folders must not reach
        // any other file.
        ShowMessageDialog(QStringLiteral("Test file %1 names the adapter list \"%2\" with a "
                                         "folder. Adapter lists are taken from the adapter "
                                         "folder only, by their file name \"%3\".")
                              .arg(QDir::toNativeSeparators(program.TestFilePath), named, plain),
                          mkWarning,
                          mbOk);
    }
    if (plain.isEmpty()) {
        ClearAdapterName(program);
        emit adapterLabelChanged(NoneText);
        return;
    }
    program.AdapterFileName = plain;
    program.AdapterFilePath = AdapterFilePathFor(SystemSettings().AdapterFiles, plain);
    if (!QFileInfo(program.AdapterFilePath).isFile()) {
        ShowMessageDialog(MessageText(tlMain, 78) + program.AdapterFilePath
                              + MessageText(tlMain, 79),
                          mkConfirmation,
                          mbOk);
        ClearAdapterName(program);
        emit adapterLabelChanged(NoneText);
        return;
    }
    const QString error = LoadAdapterList(program.AdapterFilePath);
    if (!error.isEmpty()) {
        ShowMessageDialog(error, mkError, mbOk);
        ClearAdapterName(program);
        emit adapterLabelChanged(NoneText);
        return;
    }
    ShowAdapterName(program.AdapterFileName);
    emit adapterLabelChanged(AdapterRefList().labelText());
}

void TTestFileCommands::openTextFile()
{
    TTestProgram &program = m_editor.program();
    const QFileInfo test(program.TestFilePath);
    program.TextFilePath = test.dir().filePath(test.completeBaseName() + QStringLiteral(".txt"));
    if (QFileInfo(program.TextFilePath).isFile()) {
        program.TextFileName = QFileInfo(program.TextFilePath).fileName();
        emit textFileLabelChanged(FileLabelName(program.TextFileName));
        emit textFileEditorCaptionChanged(EditorCaption + QStringLiteral(" - ")
                                          + program.TextFileName);
        emit showTextFile(program.TextFilePath);
    } else {
        program.TextFileName.clear();
        program.TextFilePath.clear();
        emit textFileLabelChanged(NoneText);
        emit textFileEditorCaptionChanged(EditorCaption);
    }
}

void TTestFileCommands::saveCommand()
{
    if (allowed())
        save();
}

void TTestFileCommands::saveAsCommand()
{
    if (allowed())
        saveAs();
}

bool TTestFileCommands::save()
{
    if (m_editor.program().TestFilePath == NewProgramPath)
        return saveAs();
    return saveToPath();
}

bool TTestFileCommands::saveAs()
{
    TTestProgram &program = m_editor.program();
    FileDialogRequest request;
    request.folder = SystemSettings().ZIZFiles;
    request.header = MessageText(tlMain, 18);
    request.filters = testFileFilter();
    request.preselectedFilter = 0;
    request.defaultExtension = QStringLiteral(".ziz");
    request.proposedPath = program.TestFilePath;
    const FileDialogAnswer answer = Operator::instance().saveFile(request);
    if (!answer.confirmed)
        return false;
    const QString name = QFileInfo(answer.path).fileName();
    if (const QString problem = TestFileNameProblem(name); !problem.isEmpty()) {
        ShowMessageDialog(problem, mkWarning, mbOk);
        return false;
    }
    program.TestFilePath = answer.path;
    program.TestFileName = name;
    emit titleChanged(MessageText(tlMain, 20) + m_state.versionText + QStringLiteral(" - ")
                      + program.TestFileName);
    emit testFileLabelChanged(FileLabelName(program.TestFileName));
    // The copy keeps measuring through the same adapter list. It has no companion text
    // file yet: the old program's notes stay the old program's.
    program.TextFileName.clear();
    program.TextFilePath.clear();
    emit textFileLabelChanged(MessageText(tlMain, 21));
    emit adapterLabelChanged(program.AdapterFileName.isEmpty()
                                 ? MessageText(tlMain, 22)
                                 : FileLabelName(program.AdapterFileName));
    emit showFileInformation();
    // Straight to the file: a chosen name that happened to read "Test.ziz" must not lead
    // back into this dialog.
    return saveToPath();
}

bool TTestFileCommands::saveToPath()
{
    const QString &path = m_editor.program().TestFilePath;
    if (QFileInfo::exists(path)
        && ShowMessageDialog(path + MessageText(tlMain, 72), mkWarning, mbYesNo) != mrYes)
        return false;
    return write();
}

bool TTestFileCommands::write()
{
    const QDateTime now = QDateTime::currentDateTime();
    const QString error = WriteTestFile(m_editor.program(),
                                        m_editor.program().TestFilePath,
                                        MainState::formatDate(now.date()),
                                        MainState::formatTime(now.time()));
    if (!error.isEmpty()) {
        ShowMessageDialog(error, mkError, mbOk);
        return false;
    }
    m_state.testProgramModified = false;
    return true;
}
