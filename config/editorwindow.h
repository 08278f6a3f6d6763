#pragma once

#include <QDialog>

class HeaderBar;
class QAction;
class QActionGroup;
class QLabel;
class QPrinter;
class QTextEdit;
class QToolBar;
class TextFileEditor;

// The text file editor: a small rich-text editor for a test program's companion text file,
// shown read-only right after a test file is opened (viewer use) and from the main
// window's text file command (editor use).
class EditorWindow final : public QDialog
{
    Q_OBJECT
public:
    explicit EditorWindow(QWidget *parent = nullptr);
    ~EditorWindow() override;

    TextFileEditor *editor() const { return m_editor; }

    // Viewer use: the file of the editor's path, read-only, toolbar off, "X" shown.
    void showViewer();
    // Editor use: the named file, or an empty text when no name is set.
    void showEditor();

    bool isViewer() const { return m_viewer; }

    // Escape and closing the window: in editor use unsaved edits are offered for saving.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void buildLayout();
    void buildActions();
    void setViewer(bool viewer);
    void print();
    void printerSetup();
    void chooseFont();
    void align(Qt::Alignment alignment);
    void showCaretPosition();

    TextFileEditor *m_editor = nullptr;
    HeaderBar *m_header = nullptr;
    QToolBar *m_toolBar = nullptr;
    QTextEdit *m_edit = nullptr;
    QLabel *m_status = nullptr;
    QPrinter *m_printer = nullptr;
    QActionGroup *m_alignment = nullptr;
    QList<QAction *> m_fileActions;
    QList<QAction *> m_editActions;
    QList<QAction *> m_formatActions;
    bool m_viewer = false;
};
