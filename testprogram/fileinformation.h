#pragma once

#include <QObject>
#include <QString>

class TTestProgram;
class TextFileEditor;

// What the File Information window shows of the test program's files and what its buttons
// do, free of widgets: the companion text file can be created and deleted, the adapter list
// unselected. The window draws the texts and enabled states after every `changed`.
class TFileInformation final : public QObject
{
    Q_OBJECT
public:
    TFileInformation(TTestProgram &program, TextFileEditor &textEditor, QObject *parent = nullptr);

    QString testFileLabel() const { return m_testFileLabel; }
    QString textFileLabel() const { return m_textFileLabel; }
    QString textFileComment() const { return m_textFileComment; }
    QString adapterLabel() const { return m_adapterLabel; }
    QString adapterComment() const { return m_adapterComment; }
    bool createEnabled() const { return m_createEnabled; }
    bool deleteEnabled() const { return m_deleteEnabled; }
    bool unselectAdapterEnabled() const { return m_unselectAdapterEnabled; }

    // The window is shown: everything is read afresh from the program.
    void prepareShow();
    // "Create": an empty companion text file beside the test file, edited at once; a file
    // of that name is emptied only after asking.
    void createTextFile();
    // "Delete": deletes the companion text file after asking.
    void deleteTextFile();
    // "Unselect Adapter": the program names no adapter list any more.
    void unselectAdapter();

signals:
    void changed();
    // Show the text file editor modally, editable, on the editor's file.
    void editTextFile();
    // The main window's labels: a name without extension, or "None".
    void textFileLabelChanged(const QString &label);
    void adapterLabelChanged(const QString &label);

private:
    void showNoTextFile();

    TTestProgram &m_program;
    TextFileEditor &m_textEditor;
    QString m_testFileLabel;
    QString m_textFileLabel;
    QString m_textFileComment;
    QString m_adapterLabel;
    QString m_adapterComment;
    bool m_createEnabled = false;
    bool m_deleteEnabled = false;
    bool m_unselectAdapterEnabled = false;
};
