/*
 * A dialog in which the operator picks a trim procedure, runs it through its own TrimProcedure and
 * reads the verdict on a large coloured label. BTNokClick runs the trim synchronously and reads
 * trimFailed once it returns. While the trim runs, runningChanged disables the buttons and the
 * radio group, and closeEvent and reject refuse to close the window. The progress bar follows
 * barPositionChanged directly. Control texts are applied from the translation files each time the
 * window is shown.
 */
#include "instrument/trimwindow.h"

#include "instrument/trimprocedure.h"
#include "language/controltexts.h"
#include "widgets/radiogroup.h"
#include "widgets/stationstyle.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TrimWindow::TrimWindow(ControllerLink &link, QWidget *parent)
    : QDialog(parent,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                  | Qt::WindowCloseButtonHint)
    , m_trim(new TrimProcedure(link, this))
{
    setObjectName(QStringLiteral("TrimmForm7180"));
    setWindowTitle(QStringLiteral("Trim Procedure 7180"));
    setFont(StationStyle::stationFont());

    m_result = new QLabel(this);
    // ApplyControlTexts matches entries to controls by these object names, ignoring case. The
    // empty controlKind set next makes ControlKind return empty, so this label is neither
    // translated nor written into a template.
    m_result->setObjectName(QStringLiteral("PanelErgebnis"));
    // It shows the outcome, never a translated caption.
    m_result->setProperty("controlKind", QString());
    m_result->setAlignment(Qt::AlignCenter);
    // Without this, the Window colour that showOutcome sets would not be painted as the
    // background.
    m_result->setAutoFillBackground(true);
    m_result->setMinimumHeight(110);
    QFont big = m_result->font();
    big.setPixelSize(64);
    big.setBold(true);
    m_result->setFont(big);

    // The items follow ProcedureNames, so the group's index is the procedure index that RunTrim
    // takes.
    m_group = new RadioGroup(QString(), TrimProcedure::ProcedureNames(), 2, this);
    m_group->setObjectName(QStringLiteral("GroupTrim"));
    m_group->setIndex(0);

    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("TrimmBar"));
    // The range of 1 to 101 covers the reset value 1 and the timer's values from 2 to 101.
    m_bar->setRange(TrimProcedure::BarMinimum, TrimProcedure::BarMaximum);
    m_bar->setValue(TrimProcedure::BarMinimum);
    m_bar->setTextVisible(false);

    m_start = new QPushButton(QStringLiteral("Start Trim"), this);
    m_start->setObjectName(QStringLiteral("BTNok"));
    m_exit = new QPushButton(QStringLiteral("&Exit"), this);
    m_exit->setObjectName(QStringLiteral("BtnCancel"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_start);
    buttons->addWidget(m_exit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_result);
    layout->addWidget(m_group);
    layout->addWidget(m_bar);
    layout->addLayout(buttons);

    // The label starts blank on the running colour.
    showOutcome(QString(), runningColor());
    connect(m_start, &QPushButton::clicked, this, &TrimWindow::BTNokClick);
    connect(m_exit, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_trim, &TrimProcedure::barPositionChanged, m_bar, &QProgressBar::setValue);
    connect(m_trim, &TrimProcedure::runningChanged, this, &TrimWindow::setRunning);
}

QColor TrimWindow::passColor()
{
    return QColor(0x00, 0x80, 0x00);
}

QColor TrimWindow::failColor()
{
    return QColor(0xFF, 0x00, 0x00);
}

QColor TrimWindow::runningColor()
{
    return QColor(0x00, 0x00, 0xFF);
}

void TrimWindow::BTNokClick()
{
    if (m_trim->isRunning())
        return;
    // The bar and label are reset before the run so that nothing of the previous verdict shows
    // while the trim works.
    m_bar->setValue(TrimProcedure::BarMinimum);
    // Exit is disabled here as well as by setRunning, and it is enabled again only after the
    // verdict is shown.
    m_exit->setEnabled(false);
    showOutcome(QString(), runningColor());
    // Blocks until the trim ends; trimFailed then holds this run's verdict.
    m_trim->RunTrim(m_group->index());
    if (m_trim->trimFailed())
        showOutcome(QStringLiteral("FAIL"), failColor());
    else
        showOutcome(QStringLiteral("PASS"), passColor());
    m_exit->setEnabled(true);
}

void TrimWindow::showOutcome(const QString &text, const QColor &colour)
{
    m_result->setText(text);
    QPalette palette = m_result->palette();
    palette.setColor(QPalette::Window, colour);
    // White text is used on each of the three colours.
    palette.setColor(QPalette::WindowText, Qt::white);
    m_result->setPalette(palette);
}

void TrimWindow::setRunning(bool running)
{
    m_exit->setEnabled(!running);
    m_start->setEnabled(!running);
    m_group->setEnabled(!running);
}

void TrimWindow::showEvent(QShowEvent *event)
{
    // Texts are re-applied on every show under the window name "Trimm"; when there is no list file
    // at all, this writes a template instead.
    ApplyControlTexts(this, QStringLiteral("Trimm"));
    StationStyle::centreOn(this, parentWidget());
    QDialog::showEvent(event);
}

void TrimWindow::closeEvent(QCloseEvent *event)
{
    // While a trim runs, the close box is ignored.
    if (m_trim->isRunning()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TrimWindow::reject()
{
    // Escape leads here; like the close box, it is ignored while a trim runs.
    if (!m_trim->isRunning())
        QDialog::reject();
}
