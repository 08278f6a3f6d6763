#include "config/textfileeditor.h"

#include "base/operator.h"
#include "config/systemsettings.h"

#include <QFileInfo>
#include <QTextDocument>

namespace {

const QString editorCaption = QStringLiteral("Text File Editor");

// The file dialogs of the editor look for text files in the test program folder. Both
// set ".txt" as their extension: a typed name masks the list by what the filter says, not
// by the test files' extension of the dialog's previous use.
FileDialogRequest textFileRequest(const QString &header)
{
    FileDialogRequest request;
    request.folder = SystemSettings().ZIZFiles;
    request.header = header;
    request.filters = {{QStringLiteral("Text files (*.txt)"), QStringLiteral("*.txt")}};
    request.defaultExtension = QStringLiteral(".txt");
    return request;
}

} // namespace

TextFileEditor::TextFileEditor(QObject *parent)
    : QObject(parent)
    , m_document(new QTextDocument(this))
    , m_caption(editorCaption)
{
}

void TextFileEditor::setTextFile(const QString &name, const QString &path)
{
    m_textFileName = name;
    m_textFilePath = path;
    // The caption names the program's text file, or none: a program without one must not
    // show the name of the text an earlier program had.
    setCaption(name.isEmpty() ? editorCaption : editorCaption + QStringLiteral(" - ") + name);
}

void TextFileEditor::prepareShow()
{
    if (m_textFileName.isEmpty())
        return;
    m_document->clear();
    load(m_textFilePath);
    setCaption(editorCaption + QStringLiteral(" - ") + m_textFileName);
}

void TextFileEditor::closed()
{
    changeTextFile(QFileInfo(m_textFilePath).fileName(), m_textFilePath);
}

void TextFileEditor::newFile()
{
    m_document->clear();
    m_document->setModified(false);
    m_form = {};
    clearTextFileName();
}

void TextFileEditor::open()
{
    const FileDialogAnswer answer
        = Operator::instance().openFile(textFileRequest(QStringLiteral("Open txtg file")));
    if (!answer.confirmed)
        return;
    changeTextFile(QFileInfo(answer.path).fileName(), answer.path);
    load(m_textFilePath);
    setCaption(editorCaption + QStringLiteral(" - ") + m_textFileName);
}

bool TextFileEditor::save()
{
    for (;;) {
        if (m_textFilePath.isEmpty() || m_textFilePath == unsavedPath()) {
            if (!chooseSavePath())
                return false;
            continue;
        }
        if (QFileInfo::exists(m_textFilePath)) {
            const QString question
                = m_textFilePath + QStringLiteral(" already exists, do you want to replace it?");
            if (ShowMessageDialog(question, mkWarning, mbYesNo) == mrYes)
                return write();
            if (!chooseSavePath())
                return false;
            continue;
        }
        if (!write())
            return false;
        changeTextFile(QFileInfo(m_textFilePath).fileName(), m_textFilePath);
        showTextFileName();
        return true;
    }
}

void TextFileEditor::saveAs()
{
    if (chooseSavePath())
        save();
}

bool TextFileEditor::mayClose()
{
    if (!m_document->isModified())
        return true;
    const QString name = m_textFileName.isEmpty() ? unsavedPath() : m_textFileName;
    return AskSaveBeforeLeaving(
        QStringLiteral("The text of %1 was changed. Save the changes before closing?").arg(name),
        [this] { return save(); });
}

bool TextFileEditor::chooseSavePath()
{
    FileDialogRequest request = textFileRequest(QStringLiteral("Save as"));
    request.proposedPath = m_textFileName;
    const FileDialogAnswer answer = Operator::instance().saveFile(request);
    if (!answer.confirmed)
        return false;
    changeTextFile(m_textFileName, answer.path);
    setCaption(editorCaption + QStringLiteral(" - ") + QFileInfo(answer.path).fileName());
    return true;
}

bool TextFileEditor::load(const QString &path)
{
    if (const QString problem = TextFile::load(path, *m_document, &m_form); !problem.isEmpty()) {
        ShowMessageDialog(problem, mkError, mbOk);
        return false;
    }
    emit loaded();
    return true;
}

bool TextFileEditor::formKeepsTheText()
{
    if (TextFile::fits(*m_document, m_form))
        return true;
    const QString question = QStringLiteral(
        "The text holds characters that the single-byte code page of %1 cannot hold. Save "
        "it as UTF-8? Programs that read the file single-byte will then show other "
        "characters.").arg(m_textFilePath);
    if (ShowMessageDialog(question, mkConfirmation, mbYesNo) != mrYes)
        return false;
    m_form.singleByte = false;
    return true;
}

bool TextFileEditor::write()
{
    if (!formKeepsTheText())
        return false;
    if (const QString problem = TextFile::save(m_textFilePath, *m_document, m_form);
        !problem.isEmpty()) {
        ShowMessageDialog(problem, mkError, mbOk);
        return false;
    }
    m_document->setModified(false);
    return true;
}

void TextFileEditor::setCaption(const QString &caption)
{
    m_caption = caption;
    emit captionChanged(caption);
}

void TextFileEditor::changeTextFile(const QString &name, const QString &path)
{
    if (name == m_textFileName && path == m_textFilePath)
        return;
    m_textFileName = name;
    m_textFilePath = path;
    emit textFileChanged(name, path);
}

void TextFileEditor::showTextFileName()
{
    setCaption(editorCaption + QStringLiteral(" - ") + m_textFileName);
    emit textFileLabelChanged(QFileInfo(m_textFileName).completeBaseName());
}

void TextFileEditor::clearTextFileName()
{
    changeTextFile(QString(), QString());
    setCaption(editorCaption);
    emit textFileLabelChanged(QStringLiteral("None"));
}
