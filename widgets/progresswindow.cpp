#include "widgets/progresswindow.h"

#include "language/controltexts.h"
#include "widgets/stationstyle.h"

#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

ProgressWindow::ProgressWindow(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ProgressForm"));
    StationStyle::applyWindowLook(this);
    setFixedSize(300, 110);
    auto *layout = new QVBoxLayout(this);
    m_text = new QLabel(QStringLiteral("TRIM in progress!"), this);
    m_text->setObjectName(QStringLiteral("LabelProgress"));
    m_text->setAlignment(Qt::AlignCenter);
    auto *wait = new QLabel(QStringLiteral("Please wait..."), this);
    wait->setObjectName(QStringLiteral("LabelWait"));
    wait->setAlignment(Qt::AlignCenter);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("Baranzeige"));
    m_bar->setRange(1, 100);
    m_bar->setValue(1);
    layout->addWidget(m_text);
    layout->addWidget(wait);
    layout->addWidget(m_bar);
}

void ProgressWindow::setText(const QString &text)
{
    m_text->setText(text);
}

void ProgressWindow::setPosition(int position)
{
    m_bar->setValue(qBound(1, position, 100));
}

int ProgressWindow::position() const
{
    return m_bar->value();
}

void ProgressWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    StationStyle::centreOn(this, parentWidget());
    ApplyControlTexts(this, QStringLiteral("Progress"));
}

void ProgressWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        if (escapePressed)
            escapePressed();
        return; // Escape must not close the window while the operation runs
    }
    QDialog::keyPressEvent(event);
}
