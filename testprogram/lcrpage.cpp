#include "testprogram/lcrpage.h"

#include "testprogram/pagebinder.h"
#include "testprogram/stepeditor.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace PageControls;

LcrPage::LcrPage(TStepEditor &editor, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("LcrPage"));
    auto *grid
        = groupGrid(this, QStringLiteral("GroupBoxNormal"), QStringLiteral("     Corvane LCR"));
    QWidget *g = grid->parentWidget();
    int row = 0;
    // A captioned control at `column` + 1 of the current row.
    const auto put = [&](const char *label, const QString &text, QWidget *control, int column) {
        grid->addWidget(caption(g, QString::fromLatin1(label), text, control), row, column);
        grid->addWidget(control, row, column + 1);
    };
    const auto heading = [&](const char *label, const QString &text, QWidget *control, int col) {
        grid->addWidget(caption(g, QString::fromLatin1(label), text, control), row - 1, col);
    };

    m_frequency = list(g, QStringLiteral("norFrequency"));
    put("LabelNorFrequency", QStringLiteral("Frequency :"), m_frequency, 0);
    ++row;
    put("LabelNorLevel", QStringLiteral("Level (A/V) :"), list(g, QStringLiteral("norLevel")), 0);
    ++row;
    put("LabelNorBiasValue",
        QStringLiteral("Bias Value (A) :"),
        list(g, QStringLiteral("norBiasValue")),
        0);
    // The delay applies to a biased step only, so its panel stands beside the bias lists.
    m_dcDelay = new QGroupBox(QStringLiteral("DC-Bias Delay"), g);
    m_dcDelay->setObjectName(QStringLiteral("dcdelay"));
    auto *delayLayout = new QVBoxLayout(m_dcDelay);
    delayLayout->addWidget(list(m_dcDelay, QStringLiteral("nordcdelay")));
    // Its room is kept while it is hidden: the rows below never move under the pointer
    // when it appears.
    QSizePolicy keepRoom = m_dcDelay->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    m_dcDelay->setSizePolicy(keepRoom);
    grid->addWidget(m_dcDelay, row, 2, 2, 2);
    ++row;
    put("LabelNorBiasOnOff",
        QStringLiteral("Bias On/Off :"),
        list(g, QStringLiteral("norBiasOnOff")),
        0);
    row += 2;

    // One row per result: the result, its limits (high first, as Enter walks them), unit.
    for (const QString &kind : {QStringLiteral("Major"), QStringLiteral("Minor")}) {
        const bool major = kind == QLatin1String("Major");
        put(major ? "LabelNorMajorResult" : "LabelNorMinorResult",
            major ? QStringLiteral("First Result :") : QStringLiteral("Second Result :"),
            list(g, QStringLiteral("nor%1Result").arg(kind)),
            0);
        QLineEdit *high = field(g, QStringLiteral("nor%1HighLimit").arg(kind));
        QLineEdit *low = field(g, QStringLiteral("nor%1LowLimit").arg(kind));
        QComboBox *unit = list(g, QStringLiteral("nor%1LimitUnit").arg(kind));
        grid->addWidget(high, row, 2);
        grid->addWidget(low, row, 3);
        grid->addWidget(unit, row, 4);
        if (major) {
            heading("LabelNorHighLimit", QStringLiteral("High Limit"), high, 2);
            heading("LabelNorLowLimit", QStringLiteral("Low Limit"), low, 3);
            heading("LabelNorLimitUnit", QStringLiteral("Unit"), unit, 4);
        }
        ++row;
    }
    put("LabelNorArt",
        QStringLiteral("Equivalent Circuit :"),
        list(g, QStringLiteral("norArt")),
        0);
    ++row;
    put("LabelNorSpeed", QStringLiteral("Speed :"), list(g, QStringLiteral("norSpeed")), 0);
    ++row;

    // Each contact is a pair of terminals: the first pair, then the second.
    put("LabelNorContact1a",
        QStringLiteral("High Terminal :"),
        list(g, QStringLiteral("norContact1a")),
        0);
    put("LabelNorContact1b",
        QStringLiteral("Low Terminal :"),
        list(g, QStringLiteral("norContact1b")),
        2);
    ++row;
    put("LabelNorContact2a",
        QStringLiteral("High Terminal :"),
        list(g, QStringLiteral("norContact2a")),
        0);
    put("LabelNorContact2b",
        QStringLiteral("Low Terminal :"),
        list(g, QStringLiteral("norContact2b")),
        2);
    ++row;

    QLineEdit *description = field(g, QStringLiteral("NorDescription"));
    const QString describe = QStringLiteral("Description :");
    grid->addWidget(
        caption(g, QStringLiteral("LabelNorDescription"), describe, description), row, 0);
    grid->addWidget(description, row, 1, 1, 4);
    grid->setColumnStretch(5, 1);

    PageBinder::forEditor(editor, EditorPage::Lcr, this);
    m_dcDelay->setVisible(editor.dcDelayVisible());
    connect(&editor, &TStepEditor::dcDelayVisibleChanged, m_dcDelay, &QWidget::setVisible);
}

void LcrPage::focusFrequency()
{
    m_frequency->setFocus(Qt::OtherFocusReason);
}
