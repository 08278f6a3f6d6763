#pragma once

#include "config/textfile.h"

#include <QObject>
#include <QString>

class QTextDocument;

// The text file editor's content and file handling, free of widgets: the companion text
// file's name and path, New, Open, Save and Save as with their questions.
class TextFileEditor final : public QObject
{
    Q_OBJECT
public:
    // The path of a text that has never been saved.
    static QString unsavedPath() { return QStringLiteral("Text.txt"); }

    explicit TextFileEditor(QObject *parent = nullptr);

    QTextDocument *document() const { return m_document; }
    QString textFileName() const { return m_textFileName; }
    QString textFilePath() const { return m_textFilePath; }
    // The test program's `TextFileName` and `TextFilePath`, set before the window is shown;
    // every change the editor makes is reported back through `textFileChanged`.
    void setTextFile(const QString &name, const QString &path);

    // "Text File Editor - " + name, or "Text File Editor".
    QString caption() const { return m_caption; }

    // Showing the window: with a name set, the file is loaded afresh.
    void prepareShow();
    // Leaving the window: the name follows the path.
    void closed();

    void newFile();
    void open();
    // True when the text was written.
    bool save();
    void saveAs();
    // Leaving the editor: unsaved edits are offered for saving (Yes / No / Cancel). True
    // when the window may close; Cancel, or a save that fails or is cancelled, keeps it.
    bool mayClose();

signals:
    // The editor changed the companion file's name or path (New, Open, Save as, closing).
    void textFileChanged(const QString &name, const QString &path);
    void captionChanged(const QString &caption);
    // The text file label of the main window and the file information window: the name
    // without extension, or "None".
    void textFileLabelChanged(const QString &label);
    // A file was loaded; the caret goes to the start.
    void loaded();

private:
    void setCaption(const QString &caption);
    void changeTextFile(const QString &name, const QString &path);
    void showTextFileName();
    void clearTextFileName();
    bool load(const QString &path);
    bool write();
    bool chooseSavePath();
    // True when the text can be written in the form its file was read in, or the operator
    // agreed to UTF-8 for characters the single-byte code page cannot hold.
    bool formKeepsTheText();

    QTextDocument *m_document = nullptr;
    // How the file was written that the text was read from; a new text's is UTF-8.
    TextFile::Form m_form;
    QString m_textFileName;
    QString m_textFilePath;
    QString m_caption;
};
