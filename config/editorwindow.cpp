#include "config/editorwindow.h"

#include "config/textfileeditor.h"
#include "language/controltexts.h"
#include "widgets/stationstyle.h"

#include <QAction>
#include <QActionGroup>
#include <QFontDialog>
#include <QLabel>
#include <QMenu>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QStatusBar>
#include <QStyle>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

EditorWindow::EditorWindow(QWidget *parent)
    : QDialog(parent)
    , m_editor(new TextFileEditor(this))
{
    buildLayout();
    buildActions();
    connect(m_editor, &TextFileEditor::captionChanged, m_header, &HeaderBar::setText);
    connect(m_editor, &TextFileEditor::loaded, this, [this] {
        m_edit->moveCursor(QTextCursor::Start);
    });
    m_header->setText(m_editor->caption());
    setViewer(false);
}

EditorWindow::~EditorWindow()
{
    delete m_printer;
}

void EditorWindow::buildLayout()
{
    setObjectName(QStringLiteral("EditorForm"));
    setWindowTitle(QStringLiteral("Text File Editor"));
    const auto frame = StationStyle::buildDialogFrame(this, HeaderBar::DragRule::LeftButtonOnly);
    m_header = frame.header;
    auto *layout = frame.root;
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("ToolBar1"));
    layout->addWidget(m_toolBar);
    m_edit = new QTextEdit(this);
    m_edit->setObjectName(QStringLiteral("RichEdit1"));
    m_edit->setDocument(m_editor->document());
    m_edit->setLineWrapMode(QTextEdit::NoWrap);
    m_edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(m_edit, 1);
    auto *statusBar = new QStatusBar(this);
    statusBar->setObjectName(QStringLiteral("StatusBar1"));
    statusBar->setSizeGripEnabled(false);
    m_status = new QLabel(statusBar);
    statusBar->addWidget(m_status, 1);
    layout->addWidget(statusBar);
    connect(m_edit, &QTextEdit::cursorPositionChanged, this, &EditorWindow::showCaretPosition);
    resize(640, 480);
}

void EditorWindow::buildActions()
{
    const auto call = [this](const QString &text, const char *name, auto function) {
        auto *a = new QAction(text, this);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, function);
        return a;
    };
    TextFileEditor *e = m_editor;
    QAction *newFile = call(QStringLiteral("New"), "New1", [e] { e->newFile(); });
    QAction *open = call(QStringLiteral("Open"), "Open1", [e] { e->open(); });
    QAction *save = call(QStringLiteral("Save"), "Save1", [e] { e->save(); });
    QAction *saveAs = call(QStringLiteral("Save as"), "Saveas1", [e] { e->saveAs(); });
    QAction *print = call(QStringLiteral("Print"), "Print1", [this] { this->print(); });
    QAction *setup
        = call(QStringLiteral("Printer Setup"), "PrinterSetup1", [this] { printerSetup(); });
    QAction *exit = call(QStringLiteral("Exit"), "Exit1", [this] {
        if (m_editor->mayClose())
            accept();
    });
    m_fileActions = {newFile, open, save, saveAs, print, setup, exit};

    QTextEdit *t = m_edit;
    QAction *undo = call(QStringLiteral("Undo"), "Undo1", [t] { t->undo(); });
    QAction *cut = call(QStringLiteral("Cut"), "Cut1", [t] { t->cut(); });
    QAction *copy = call(QStringLiteral("Copy"), "Copy1", [t] { t->copy(); });
    QAction *paste = call(QStringLiteral("Paste"), "Paste1", [t] { t->paste(); });
    QAction *remove
        = call(QStringLiteral("Delete"), "Delete1", [t] { t->textCursor().removeSelectedText(); });
    QAction *selectAll = call(QStringLiteral("SelectAll"), "SelectAll1", [t] { t->selectAll(); });
    m_editActions = {undo, cut, copy, paste, remove, selectAll};

    QAction *font = call(QStringLiteral("Font"), "Font1", [this] { chooseFont(); });
    m_alignment = new QActionGroup(this);
    const std::array<std::tuple<const char *, const char *, Qt::Alignment>, 3> alignments = {{
        {"Align Left", "AlignLeft1", Qt::AlignLeft},
        {"Center", "Center1", Qt::AlignHCenter},
        {"Align Right", "AlignRight1", Qt::AlignRight},
    }};
    m_formatActions = {font};
    for (const auto &[text, name, alignment] : alignments) {
        QAction *a = call(QString::fromLatin1(text), name, [this, alignment] { align(alignment); });
        a->setCheckable(true);
        m_alignment->addAction(a);
        m_formatActions << a;
    }
    m_alignment->actions().constFirst()->setChecked(true);

    const std::array<std::tuple<const char *, const char *, QList<QAction *> *>, 3> menus = {{
        {"File", "File1", &m_fileActions},
        {"Edit", "Edit1", &m_editActions},
        {"Format", "Format1", &m_formatActions},
    }};
    for (const auto &[text, name, actions] : menus) {
        auto *menu = new QMenu(QString::fromLatin1(text), this);
        menu->setObjectName(QString::fromLatin1(name));
        menu->addActions(*actions);
        auto *button = new QToolButton(m_toolBar);
        button->setMenu(menu);
        button->setText(menu->title());
        button->setPopupMode(QToolButton::InstantPopup);
        m_toolBar->addWidget(button);
    }
    m_toolBar->addSeparator();
    const std::array<std::pair<QAction *, QStyle::StandardPixmap>, 4> pictures = {{
        {newFile, QStyle::SP_FileIcon},
        {open, QStyle::SP_DialogOpenButton},
        {save, QStyle::SP_DialogSaveButton},
        {print, QStyle::SP_FileDialogDetailedView},
    }};
    for (const auto &[a, icon] : pictures) {
        a->setIcon(style()->standardIcon(icon));
        m_toolBar->addAction(a);
    }
    m_toolBar->addSeparator();
    m_toolBar->addActions({undo, cut, copy, paste});
}

void EditorWindow::showViewer()
{
    setViewer(true);
    exec();
}

void EditorWindow::showEditor()
{
    if (m_editor->textFileName().isEmpty())
        m_editor->document()->clear();
    exec();
}

void EditorWindow::reject()
{
    if (m_viewer || m_editor->mayClose())
        QDialog::reject();
}

void EditorWindow::setViewer(bool viewer)
{
    m_viewer = viewer;
    m_edit->setReadOnly(viewer);
    m_toolBar->setEnabled(!viewer);
    for (QAction *a : m_fileActions + m_editActions + m_formatActions)
        a->setEnabled(!viewer);
    m_header->closeButton()->setVisible(viewer);
}

void EditorWindow::showEvent(QShowEvent *event)
{
    ApplyControlTexts(this, QStringLiteral("Editor"));
    m_editor->prepareShow();
    StationStyle::centreOn(this, nullptr);
    QDialog::showEvent(event);
    showCaretPosition();
}

void EditorWindow::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    m_editor->closed();
    setViewer(false);
}

void EditorWindow::print()
{
    if (!m_printer)
        m_printer = new QPrinter(QPrinter::HighResolution);
    QPrintDialog dialog(m_printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_printer->setDocName(m_editor->textFilePath());
    m_editor->document()->print(m_printer);
}

void EditorWindow::printerSetup()
{
    if (!m_printer)
        m_printer = new QPrinter(QPrinter::HighResolution);
    QPageSetupDialog dialog(m_printer, this);
    dialog.exec();
}

void EditorWindow::chooseFont()
{
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, m_edit->currentFont(), this);
    if (ok)
        m_edit->setCurrentFont(font);
}

void EditorWindow::align(Qt::Alignment alignment)
{
    m_edit->setAlignment(alignment);
}

void EditorWindow::showCaretPosition()
{
    const QTextCursor cursor = m_edit->textCursor();
    m_status->setText(QStringLiteral("Line %1, Column %2")
                          .arg(cursor.blockNumber() + 1)
                          .arg(cursor.positionInBlock() + 1));
}
