/*
 * Runs a modal dialog that shows a test program's sweeps on a chart and a table, with the
 * measuring, zoom, save, setup and step-change controls around them. It is a thin view over
 * TSweepModel. The constructor wires button clicks, tab changes and edits to the model, and the
 * model's signals back to the chart, the table, the inputs, the progress window and the control
 * enabling. The setup, step-change and description dialogs are made once and reused. A close asked
 * for while a line measures first stops the line, and it is carried out after startLine's
 * measuring call returns.
 */
#include "sweep/graphicwindow.h"

#include "base/operator.h"
#include "base/waitservice.h"
#include "config/graphsettings.h"
#include "config/systemsettings.h"
#include "instrument/driver7180.h"
#include "language/controltexts.h"
#include "language/translations.h"
#include "sweep/graphsetupwindow.h"
#include "sweep/sweepchart.h"
#include "testprogram/changeform.h"
#include "testprogram/testprogram.h"
#include "widgets/inputboxwindow.h"
#include "widgets/progresswindow.h"
#include "widgets/radiogroup.h"
#include "widgets/stationstyle.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>

#include <utility>

GraphicWindow::GraphicWindow(TTestProgram &program, Driver7180 &driver, QWidget *parent)
    : QDialog(parent)
    , m_model(program, driver)
{
    setObjectName(QStringLiteral("GraphicForm"));
    setWindowTitle(QStringLiteral("Graphic View [Frequency]"));
    setModal(true);
    buildLayout();
    m_progress = new ProgressWindow(this);
    m_progress->escapePressed = [this] { m_model.EscapePressed(); };
    m_inputBox = new TInputBoxForm(parent ? parent : this);
    // The model asks for a line's description through this hook. A cancel, or an input-box result
    // other than 1, gives no description.
    m_model.askDescription = [this](int line) -> std::optional<QString> {
        m_inputBox->setLineNumber(line);
        if (m_inputBox->exec() != QDialog::Accepted || m_inputBox->inputBoxResult() != 1)
            return std::nullopt;
        return m_inputBox->description();
    };
    // The setup dialog is built once with the settings as they are now, while prepare applies the
    // current settings to the chart on each opening.
    m_graphSetup = new GraphSetupWindow(GraphSettings(), this);
    m_change = new TChangeForm(program, this);
    connect(&m_change->model(), &TChangeFormModel::stepStored, this, [this, &program] {
        // The stored step is the one the next lines measure.
        m_model.TakeTemplateFrom(program.CurrentStep);
        emit stepStored();
    });
    // Apply in the setup dialog restyles the chart at once and hands its titles and scale to the
    // model.
    connect(&m_graphSetup->model(), &TGraphSetupModel::applyRequested, this, [this] {
        const TGraphSetupModel &setup = m_graphSetup->model();
        m_chart->ApplyGraphSettings(setup.settings());
        m_model.SetSetupTexts(setup.topText, setup.leftText, setup.bottomText,
                              setup.ScaleValue());
    });
    connectModel();
    connectControls();
    // A DC delay counts inside a line's measurement: the line has left only Stop enabled,
    // and Stop must act during the delay as during any other wait.
    connect(&driver, &Driver7180::dcDelayActiveChanged, m_dcDelay, &QWidget::setVisible);
    connect(&driver, &Driver7180::dcDelayTextChanged, m_dcDelay, &QLabel::setText);
}

void GraphicWindow::prepare(int kind)
{
    const TGraphSettings &settings = GraphSettings();
    m_chart->ApplyGraphSettings(settings);
    // The model is opened before the inputs are shown, so they show the kind just opened.
    m_model.Open(kind);
    // Every input shows its text, also the ones the opening left as they were.
    for (int page = 0; page < SweepKindCount; ++page) {
        const TSweepInputs &in = m_model.inputs(page);
        const QStringList texts{in.start, in.stop, in.unit, in.step};
        for (int field = 0; field < texts.size(); ++field)
            showInput(page, field, texts.at(field));
    }
    // Index 0 of the mode group is the major-result choice, and index 1 is minor, matching
    // modeChanged and RadioGroup1Click.
    m_mode->setIndex(0);
    m_chart->ApplyChartLook(settings);
    m_info1->setText(QStringLiteral("Click on line"));
    m_info2->clear();
}

void GraphicWindow::openSweep(int kind)
{
    prepare(kind);
    // prepare runs before the dialog is shown, and exec blocks until done ends the dialog.
    showMaximized();
    exec();
}

void GraphicWindow::showEvent(QShowEvent *event)
{
    ApplyControlTexts(this, QStringLiteral("Graphic"));
    showTexts();
    // Captions are fitted after the texts are applied, because their lengths decide the fit.
    StationStyle::fitButtonCaptions(this);
    QDialog::showEvent(event);
}

void GraphicWindow::connectModel()
{
    connect(
        &m_model, &TSweepModel::controlsEnabledChanged, this, &GraphicWindow::setControlsEnabled);
    connect(&m_model, &TSweepModel::inputChanged, this, &GraphicWindow::showInput);
    connect(&m_model, &TSweepModel::pageChanged, this, [this](int page) {
        // The signal blocker stops the model's own tab change from reaching tabmenuClick through
        // currentChanged and being sent back.
        const QSignalBlocker blocker(m_pages);
        m_pages->setCurrentIndex(page);
    });
    connect(&m_model, &TSweepModel::modeChanged, this, [this](bool minor) {
        m_mode->setIndex(minor ? 1 : 0);
    });
    connect(&m_model, &TSweepModel::focusRequested, this, &GraphicWindow::focusControl);
    connect(&m_model, &TSweepModel::textsChanged, this, &GraphicWindow::showTexts);
    connect(&m_model, &TSweepModel::seriesChanged, m_chart, &SweepChart::showSeries);
    connect(&m_model, &TSweepModel::axesChanged, m_chart, &SweepChart::showAxes);
    connect(&m_model, &TSweepModel::gridChanged, this, &GraphicWindow::showGrid);
    connect(&m_model, &TSweepModel::progressShown, this, &GraphicWindow::showProgress);
    connect(&m_model, &TSweepModel::progressAdvanced, this, &GraphicWindow::advanceProgress);
    connect(&m_model, &TSweepModel::progressClosed, m_progress, &QWidget::hide);
    connect(&m_model, &TSweepModel::stepShowRequested, this, &GraphicWindow::stepShowRequested);
    connect(&m_model, &TSweepModel::pointRecorded, this, [this] {
        // While points arrive, the table repaints only when pacePoint returns true. startLine
        // turns updates back on when the line ends.
        m_grid->setUpdatesEnabled(m_chart->pacePoint());
    });
    connect(m_chart, &SweepChart::mouseZoomed, this, [this] {
        // A mouse zoom passes the chart's new bottom and left ranges to the model.
        m_model.MouseZoomed(m_chart->bottomRange(), m_chart->leftRange());
    });
    connect(m_chart, &SweepChart::pointClicked, this, [this](double x, double y) {
        // The clicked position is read out by the model into the two info lines.
        const QStringList texts = m_model.ReadOut(x, y);
        m_info1->setText(texts.at(0));
        m_info2->setText(texts.at(1));
    });
}

void GraphicWindow::connectControls()
{
    // Each button is found by its object name, so every name here must match a QPushButton child.
    const auto clicked = [this](const char *name, auto slot) {
        connect(findChild<QPushButton *>(QLatin1String(name)), &QPushButton::clicked, this, slot);
    };
    clicked("BtnStart", [this] { startLine(); });
    clicked("BtnStop", [this] { m_model.BtnStopClick(); });
    clicked("BtnDelete", [this] { m_model.BtnDeleteClick(); });
    clicked("BtnReset", [this] { m_model.BtnResetClick(); });
    clicked("BtnSave1", [this] { BtnSave1Click(); });
    clicked("BtnSave2", [this] { m_model.BtnSave2Click(); });
    clicked("BtnLoad", [this] { m_model.BtnLoadClick(); });
    clicked("BitBtn1", [this] { BitBtn1Click(); });
    clicked("BtnChange", [this] { BtnChangeClick(); });
    clicked("BtnExit", [this] { exitClicked(); });
    clicked("btnNextLine", [this] { m_model.btnNextLineClick(); });
    clicked("btnPrevLine", [this] { m_model.btnPrevLineClick(); });
    clicked("BtnZoomIn", [this] { m_model.ZoomBy(TSweepModel::ZoomInPercent); });
    clicked("BtnZoomOut", [this] { m_model.ZoomBy(TSweepModel::ZoomOutPercent); });
    clicked("BtnResetZoom", [this] { m_model.BtnResetZoomClick(); });
    connect(m_mode, &RadioGroup::indexChanged, this, [this](int index) {
        m_model.RadioGroup1Click(index == 1);
    });
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int page) {
        m_model.tabmenuClick(page);
    });
    for (int page = 0; page < SweepKindCount; ++page) {
        // Fields 0, 1 and 3 are line edits. Field 2 is the unit combo box, which is connected
        // below.
        for (int field : {0, 1, 3}) {
            connect(edit(page, field),
                    &QLineEdit::textEdited,
                    this,
                    [this, page, field](const QString &text) {
                        // textEdited fires only for the operator's typing, not for setText in
                        // showInput, so what the model shows does not loop back to it.
                        m_model.setInputText(page, TSweepModel::InputField(field), text);
                    });
        }
        // currentTextChanged also fires on programmatic changes, which is why showInput blocks
        // this box's signals.
        connect(
            unitBox(page), &QComboBox::currentTextChanged, this, [this, page](const QString &text) {
                m_model.setInputText(page, TSweepModel::ifUnit, text);
            });
    }
}

void GraphicWindow::startLine()
{
    // Once the model's start call returns, the chart shows any points it held back and the table,
    // paused by pointRecorded, repaints again.
    m_model.BtnStartClick();
    m_chart->flush();
    m_grid->setUpdatesEnabled(true);
    // A close during the line waited for its end.
    const ClosePending pending = std::exchange(m_closePending, ClosePending::None);
    if (pending == ClosePending::Exit)
        exitClicked();
    else if (pending == ClosePending::Close)
        close();
}

bool GraphicWindow::stopLineForClose(ClosePending pending)
{
    // When no line runs, the caller closes at once. Otherwise the close is deferred and true is
    // returned.
    if (!m_model.lineRunning())
        return false;
    // No question while the line measures: the analyser's reply would wait for the
    // operator's answer and pass its deadline. The line ends first, as Stop ends it.
    if (!m_model.state().StopRequested)
        m_model.BtnStopClick();
    // Only a later value in ClosePending's order replaces the one kept, so a second, smaller
    // request never lowers it.
    if (pending > m_closePending)
        m_closePending = pending;
    return true;
}

void GraphicWindow::exitClicked()
{
    if (stopLineForClose(ClosePending::Exit))
        return;
    // The warning comes first, and closeEvent can still refuse the close through CloseQuery.
    ShowMessageDialog(QStringLiteral("Graphic close"), mkWarning, mbOk);
    close();
}

void GraphicWindow::reject()
{
    // Reject is routed through close, so the running-line and CloseQuery checks in closeEvent
    // apply to it as well.
    close();
}

void GraphicWindow::closeEvent(QCloseEvent *event)
{
    // The event is always ignored, and the dialog ends only through done, so a deferred or refused
    // close leaves it open.
    event->ignore();
    if (stopLineForClose(ClosePending::Close))
        return;
    if (!m_model.CloseQuery()) {
        activateWindow();
        return;
    }
    m_progress->hide();
    // A close ends with Accepted as well, which returns from the exec in openSweep.
    done(QDialog::Accepted);
}

void GraphicWindow::keyPressEvent(QKeyEvent *event)
{
    // Escape is handed to the model and never rejects the dialog.
    if (event->key() == Qt::Key_Escape) {
        m_model.EscapePressed();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool GraphicWindow::inputOf(const QObject *watched, int *page, int *field) const
{
    for (int p = 0; p < SweepKindCount; ++p) {
        // Each page has four inputs, and they are matched by object name.
        for (int f = 0; f < 4; ++f) {
            if (watched->objectName() == TSweepModel::InputName(p, TSweepModel::InputField(f))) {
                *page = p;
                *field = f;
                return true;
            }
        }
    }
    return false;
}

bool GraphicWindow::eventFilter(QObject *watched, QEvent *event)
{
    int page = 0;
    int field = 0;
    // Only key and mouse presses on the sweep inputs are handled here. Every other event passes on
    // unchanged.
    if ((event->type() != QEvent::KeyPress && event->type() != QEvent::MouseButtonPress)
        || !inputOf(watched, &page, &field))
        return QDialog::eventFilter(watched, event);
    const auto input = TSweepModel::InputField(field);
    if (event->type() == QEvent::MouseButtonPress) {
        m_model.EditClicked(page, input);
        return QDialog::eventFilter(watched, event);
    }
    const auto *key = static_cast<QKeyEvent *>(event);
    // Enter is consumed and handed to the model, so the edit never sees it.
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        m_model.EditEnter(page, input);
        return true;
    }
    // The unit box, and keys with no text such as arrows, pass unchecked.
    if (input == TSweepModel::ifUnit || key->text().isEmpty())
        return QDialog::eventFilter(watched, event);
    // Backspace is passed as character 8 so that AcceptsKey can judge a deletion against the text
    // and cursor.
    const QChar typed = key->key() == Qt::Key_Backspace ? QChar(8) : key->text().at(0);
    // Every field other than the unit is a QLineEdit, so this cast holds.
    const auto *line = static_cast<const QLineEdit *>(watched);
    // A key that AcceptsKey refuses is swallowed and never reaches the edit.
    if (!TSweepModel::AcceptsKey(line->text(), line->cursorPosition(), typed))
        return true;
    return QDialog::eventFilter(watched, event);
}

QLineEdit *GraphicWindow::edit(int page, int field) const
{
    return findChild<QLineEdit *>(TSweepModel::InputName(page, TSweepModel::InputField(field)));
}

QComboBox *GraphicWindow::unitBox(int page) const
{
    return findChild<QComboBox *>(TSweepModel::InputName(page, TSweepModel::ifUnit));
}

void GraphicWindow::showInput(int page, int field, const QString &text)
{
    if (field == TSweepModel::ifUnit) {
        QComboBox *units = unitBox(page);
        // The signal blocker keeps a value coming from the model from being sent back through
        // currentTextChanged.
        const QSignalBlocker blocker(units);
        // A text that is not in the list gives index -1, which leaves no unit selected.
        units->setCurrentIndex(units->findText(text));
        return;
    }
    edit(page, field)->setText(text);
}

void GraphicWindow::showTexts()
{
    m_header->setText(m_model.header());
    // The window title is the header with its surrounding spaces trimmed.
    setWindowTitle(m_model.header().trimmed());
    m_lineLabel->setText(m_model.lineLabel());
    m_chart->showTitles();
}

void GraphicWindow::showGrid()
{
    QStandardItemModel *rows = m_model.gridLine() > 0
                                   ? m_model.tables().text(m_model.gridLine(), m_model.gridMinor())
                                   : m_model.tables().text(1, false);
    // The model is set, and the TextNo column hidden, only when the table changes.
    if (m_grid->model() != rows) {
        m_grid->setModel(rows);
        m_grid->hideColumn(TSweepTables::TextNo);
    }
    rows->setHeaderData(TSweepTables::TextParameter, Qt::Horizontal, m_model.gridParameterTitle());
    rows->setHeaderData(TSweepTables::TextResult, Qt::Horizontal, m_model.gridResultTitle());
    if (rows->rowCount() > 0)
        m_grid->scrollToBottom();
    // The design widths, wider where the rows shown need it: a loaded value with its unit
    // ("481660.0000 Ohm") is read whole.
    const QAbstractItemView *view = m_grid; // the table view keeps its size hint protected
    // A size hint of 120 widens the result column from 106 to 120, while a hint of 60 keeps the
    // parameter column at 84.
    for (const auto &[column, width] : {std::pair(int(TSweepTables::TextParameter), 84),
                                        std::pair(int(TSweepTables::TextResult), 106)})
        m_grid->setColumnWidth(column, qMax(width, view->sizeHintForColumn(column)));
}

void GraphicWindow::setControlsEnabled(const QStringList &names, bool enabled)
{
    // A name with no matching child is skipped.
    for (const QString &name : names) {
        if (auto *control = findChild<QWidget *>(name))
            control->setEnabled(enabled);
    }
}

void GraphicWindow::focusControl(const QString &name)
{
    // The dialog's own name means the dialog takes focus itself.
    if (name == objectName()) {
        activateWindow();
        return;
    }
    auto *control = findChild<QWidget *>(name);
    if (!control)
        return;
    control->setFocus();
    // A number moved to is typed over, not added to.
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        edit->selectAll();
}

void GraphicWindow::showProgress(const QString &text)
{
    m_progress->setText(text);
    // Each showing starts the bar at position 1.
    m_progress->setPosition(1);
    m_progress->show();
}

void GraphicWindow::advanceProgress(int ticks)
{
    // The position wraps from 100 to 1. At 99 with 3 ticks it goes to 100, then 1, then 2.
    int position = m_progress->position();
    for (int i = 0; i < ticks; ++i)
        position = position >= 100 ? 1 : position + 1;
    m_progress->setPosition(position);
}

void GraphicWindow::BtnSave1Click()
{
    const QStringList buttons{
        "BtnLoad", "BtnStart", "BtnDelete", "BtnSave1", "BtnSave2", "BtnReset"};
    // The file and measuring buttons stay disabled while the chart is in print colors, and they
    // come back afterwards whether or not a file was chosen.
    m_model.enable(buttons, false);
    const TSweepChartColors screen = m_chart->colors();
    m_chart->setColors(SweepChart::printColors());
    WaitMs(1000);
    FileDialogRequest request;
    request.folder = SystemSettings().GraphicBitmap;
    request.header = MessageText(tlMain, 86);
    request.filters = {{MessageText(tlGraphic, 87), QStringLiteral("*.bmp")},
                       {QStringLiteral("PNG pictures (*.png)"), QStringLiteral("*.png")},
                       {QStringLiteral("PDF documents (*.pdf)"), QStringLiteral("*.pdf")},
                       {QStringLiteral("SVG drawings (*.svg)"), QStringLiteral("*.svg")}};
    request.proposedPath = m_model.program().TestFilePath;
    request.defaultExtension = QStringLiteral(".bmp");
    request.extensionFromFilter = true;
    // The path is proposed from the program's test file, in the folder set for graphic bitmaps.
    const FileDialogAnswer answer = Operator::instance().saveFile(request);
    if (answer.confirmed) {
        const QString problem = m_chart->savePicture(answer.path);
        if (!problem.isEmpty())
            Operator::instance().showStandardMessage(problem, mkError);
    }
    // The screen colors are restored after a save, a failed save or a cancel alike.
    m_chart->setColors(screen);
    m_model.enable(buttons, true);
}

void GraphicWindow::BitBtn1Click()
{
    // Setup and step change are refused while a line measures.
    if (m_model.lineRunning())
        return;
    m_graphSetup->prepare(MessageText(tlGraphic, 97), m_model.chartTitle(), m_model.leftTitle(),
                          m_model.bottomTitle());
    m_graphSetup->exec();
}

void GraphicWindow::BtnChangeClick()
{
    if (m_model.lineRunning())
        return;
    m_change->setHeader(MessageText(tlGraphic, 98));
    m_change->exec();
    // The chart title is composed again after the change dialog closes, whether or not a step was
    // stored.
    m_model.RecomposeChartTitle();
}
