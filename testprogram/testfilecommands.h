#pragma once

#include <QObject>
#include <QString>

#include <functional>

class MainState;
class TStepEditor;
class TTestProgram;

// The File commands on test files without widgets: New, Open (a test file or a
// comma-separated step file), Save and Save as, and what follows an Open. Questions and
// file dialogs go through the operator; the window redraws its labels on the signals and
// shows the text file editor and the file information window when asked.
class TTestFileCommands final : public QObject
{
    Q_OBJECT
public:
    TTestFileCommands(TStepEditor &editor, MainState &state, QObject *parent = nullptr);

    // The check in front of Save and Save as; without one both are allowed.
    void setPasswordCheck(std::function<bool()> check) { m_passwordCheck = std::move(check); }

    void newCommand();
    void openCommand();
    // File "Save" and "Save as": behind the password check.
    void saveCommand();
    void saveAsCommand();
    // The save of the close query: no password check. True when the file was written.
    bool save();
    bool saveAs();
    // The main window's close query: offers to store an edited step, then to save a
    // changed program (Yes / No / Cancel), or asks whether to close at all. True when the
    // window may close; a save that fails or is cancelled keeps it open.
    bool closeQuery();

signals:
    void titleChanged(const QString &title);
    void testFileLabelChanged(const QString &text);
    void adapterLabelChanged(const QString &text);
    void textFileLabelChanged(const QString &text);
    void textFileEditorCaptionChanged(const QString &caption);
    void dataFileLabelChanged(const QString &text);
    // The companion text file exists: show it read-only in the text file editor.
    void showTextFile(const QString &path);
    void showFileInformation();
    // The settings switch asks for the test file's automatic data file.
    void openAutomaticDataFile();
    void settingsCacheStale();

private:
    bool allowed() const;
    // Asks `question` when the program is changed: Yes saves, No drops the changes, Cancel
    // keeps them. True when the program may be left.
    bool askSaveChanges(const QString &question);
    // Before New and Open: the edited step, then the changed program.
    bool mayLeaveProgram();
    bool load(const QString &path, bool commaFile, TTestProgram &loaded);
    void afterOpen();
    void openAdapterList();
    void openTextFile();
    bool saveToPath();
    bool write();

    TStepEditor &m_editor;
    MainState &m_state;
    std::function<bool()> m_passwordCheck;
};
