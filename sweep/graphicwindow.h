#pragma once

#include "sweep/sweepmodel.h"

#include <QDialog>

class Driver7180;
class GraphSetupWindow;
class HeaderBar;
class ProgressWindow;
class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QTableView;
class RadioGroup;
class SweepChart;
class TChangeForm;
class TInputBoxForm;
class TTestProgram;

// The sweep window ("Graphic View [Frequency]"): the three sweep pages, the graphic mode,
// zoom, the grid of one line, the chart and the commands below it. It shows its
// TSweepModel and forwards the operator's events to it; only the chart's colours for a
// saved picture are its own.
class GraphicWindow final : public QDialog
{
    Q_OBJECT
public:
    GraphicWindow(TTestProgram &program, Driver7180 &driver, QWidget *parent = nullptr);

    TSweepModel &model() { return m_model; }
    SweepChart *chart() const { return m_chart; }
    GraphSetupWindow *graphSetup() const { return m_graphSetup; }

    // Opening from the main window's Graph group: prepares the window for page `kind`
    // (0 frequency, 1 level, 2 bias) and shows it modally.
    void openSweep(int kind);
    // The opening without the modal loop (the tests show the window themselves).
    void prepare(int kind);

    // "Save to Bitmap": the chart in print colours as a picture; the screen colours after.
    void BtnSave1Click();
    // "Graph": the Graph Setup dialog with the chart's current titles.
    void BitBtn1Click();
    // "Parameter": the change window, then the chart title of the step.
    void BtnChangeClick();
    TChangeForm *changeForm() const { return m_change; }

signals:
    // The window closed: the main window shows its current step again.
    void stepShowRequested();
    // The change window stored the current step and closed.
    void stepStored();

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Layout (graphicwindowlayout.cpp).
    void buildLayout();
    QWidget *buildPages();
    QWidget *buildLeftColumn();
    QWidget *buildChartArea();
    QWidget *buildButtons();

    // Logic.
    void connectModel();
    void connectControls();
    // What waits for the running line's end: the close question, after "Exit" or "X" also
    // their message.
    enum class ClosePending { None, Close, Exit };
    void startLine();
    // Stops a running line for a close that follows at its end; false when none runs.
    bool stopLineForClose(ClosePending pending);
    void exitClicked();
    void showTexts();
    void showGrid();
    void showInput(int page, int field, const QString &text);
    void setControlsEnabled(const QStringList &names, bool enabled);
    void focusControl(const QString &name);
    void showProgress(const QString &text);
    void advanceProgress(int ticks);
    QLineEdit *edit(int page, int field) const;
    QComboBox *unitBox(int page) const;
    bool inputOf(const QObject *watched, int *page, int *field) const;

    TSweepModel m_model;
    HeaderBar *m_header = nullptr;
    QTabWidget *m_pages = nullptr;
    RadioGroup *m_mode = nullptr;
    QLabel *m_lineLabel = nullptr;
    QTableView *m_grid = nullptr;
    SweepChart *m_chart = nullptr;
    QLineEdit *m_info1 = nullptr;
    QLineEdit *m_info2 = nullptr;
    QLabel *m_dcDelay = nullptr;
    ProgressWindow *m_progress = nullptr;
    TInputBoxForm *m_inputBox = nullptr;
    GraphSetupWindow *m_graphSetup = nullptr;
    TChangeForm *m_change = nullptr;
    ClosePending m_closePending = ClosePending::None;
};
