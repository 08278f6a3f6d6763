#include "widgets/widgetoperator.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

namespace {
// Room for a window manager's title bar buttons and margins beside the title.
constexpr int TitleBarButtonsWidth = 140;
} // namespace

WidgetOperator::WidgetOperator(QWidget *mainWindow)
    : m_mainWindow(mainWindow)
    , m_message(new TfMessageDlg(mainWindow))
    , m_open(new TfOpenDialog(mainWindow))
    , m_save(new TfSaveDialog(mainWindow))
    , m_inputNumber(new TInputNumberForm(mainWindow))
    , m_textInput(new TextInputWindow(mainWindow))
{
}

WidgetOperator::~WidgetOperator()
{
    // A main window that went first has taken its children with it.
    delete m_message.data();
    delete m_open.data();
    delete m_save.data();
    delete m_inputNumber.data();
    delete m_textInput.data();
}

int WidgetOperator::showMessageDialog(const QString &text, int kind, int buttons)
{
    // A message raised while the dialog is up (a timer, a nested command) gets a dialog
    // of its own: reusing the open one could not ask and would answer for the operator.
    if (m_message->isVisible()) {
        TfMessageDlg nested(m_mainWindow);
        return nested.showMessage(text, kind, buttons);
    }
    return m_message->showMessage(text, kind, buttons);
}

void WidgetOperator::showStandardMessage(const QString &text, int kind)
{
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    switch (kind) {
    case mkWarning:
        icon = QMessageBox::Warning;
        break;
    case mkError:
        icon = QMessageBox::Critical;
        break;
    case mkInformation:
        icon = QMessageBox::Information;
        break;
    case mkConfirmation:
        icon = QMessageBox::Question;
        break;
    default:
        break;
    }
    QMessageBox box(icon, QApplication::applicationName(), text, QMessageBox::Ok, m_mainWindow);
    box.setObjectName(QStringLiteral("StandardMessageBox"));
    // A short text ("No Password") would make the box narrower than its title; the title
    // bar's buttons take about as much again.
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout())) {
        const int titleWidth = QFontMetrics(QApplication::font("QMdiSubWindowTitleBar"))
                                   .horizontalAdvance(box.windowTitle());
        grid->addItem(new QSpacerItem(titleWidth + TitleBarButtonsWidth, 0,
                                      QSizePolicy::Minimum, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
    box.exec();
}

FileDialogAnswer WidgetOperator::runFileDialog(TFileDialogBase *dialog,
                                               const FileDialogRequest &request)
{
    dialog->setFolder(request.folder);
    dialog->setHeaderText(request.header);
    dialog->clearFilters();
    for (const auto &[label, pattern] : request.filters)
        dialog->addFilter(label, pattern);
    if (request.preselectedFilter >= 0 && request.preselectedFilter < dialog->filterCount()) {
        const QString pattern = dialog->filterPattern(request.preselectedFilter);
        dialog->keepNameFitting(pattern);
        dialog->setFilterIndex(request.preselectedFilter);
        dialog->setListMask(pattern);
    }
    // A use without a default extension finds the one of the previous use in force.
    if (!request.defaultExtension.isEmpty())
        dialog->setDefaultExtension(request.defaultExtension);
    dialog->setExtensionFromFilter(request.extensionFromFilter);
    dialog->exec();
    FileDialogAnswer answer;
    answer.confirmed = dialog->state().Confirmed;
    if (answer.confirmed)
        answer.path = dialog->state().ChosenPath;
    answer.filterIndex = dialog->filterIndex();
    return answer;
}

FileDialogAnswer WidgetOperator::openFile(const FileDialogRequest &request)
{
    return runFileDialog(m_open, request);
}

FileDialogAnswer WidgetOperator::saveFile(const FileDialogRequest &request)
{
    m_save->setChosenPath(request.proposedPath);
    return runFileDialog(m_save, request);
}

void WidgetOperator::inputNumber(bool upperLabelVisible,
                                 const QString &upperLabel,
                                 const QString &lowerLabel,
                                 qint64 &pieceNumber)
{
    m_inputNumber->setUpperLabel(upperLabelVisible, upperLabel);
    m_inputNumber->setLowerLabel(lowerLabel);
    m_inputNumber->setPieceNumber(pieceNumber);
    m_inputNumber->exec();
    pieceNumber = m_inputNumber->pieceNumber();
}

std::optional<QString>
WidgetOperator::inputText(const QString &caption, const QString &prompt, const QString &text)
{
    return m_textInput->ask(caption, prompt, text);
}

void WidgetOperator::beep()
{
    QApplication::beep();
}
