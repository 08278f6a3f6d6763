#pragma once

#include <QDialog>

class EditorWindow;
class HeaderBar;
class QLabel;
class QPushButton;
class TFileInformation;
class TTestProgram;

// The File Information window: the test file's name, its companion text file with "Create"
// and "Delete", and its adapter list with "Unselect Adapter". The adapter selection buttons
// are shown but never enabled.
class TFileInformationForm final : public QDialog
{
    Q_OBJECT
public:
    // "Create" opens `editorWindow` on the new text file.
    TFileInformationForm(TTestProgram &program,
                         EditorWindow &editorWindow,
                         QWidget *parent = nullptr);

    // Its signals carry the label changes to the main window.
    TFileInformation *information() const { return m_information; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void redraw();

    TFileInformation *m_information = nullptr;
    QLabel *m_testFile = nullptr;
    QLabel *m_textFile = nullptr;
    QLabel *m_textComment = nullptr;
    QLabel *m_adapterFile = nullptr;
    QLabel *m_adapterComment = nullptr;
    QPushButton *m_create = nullptr;
    QPushButton *m_delete = nullptr;
    QPushButton *m_unselectAdapter = nullptr;
};
