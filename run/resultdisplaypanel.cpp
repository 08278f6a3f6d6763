#include "run/resultdisplaypanel.h"

#include "run/ledmatrixlabel.h"
#include "run/resultdisplay.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace {
constexpr int PanelHeight = 110;

// A label whose text the program writes: it takes no translated caption.
QLabel *valueLabel(QWidget *parent, const QString &name, int pointSize, Qt::Alignment align)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setProperty("controlKind", QString());
    QFont font = label->font();
    font.setPointSize(pointSize);
    font.setBold(true);
    label->setFont(font);
    label->setAlignment(align | Qt::AlignVCenter);
    // The numbers keep a black ground on a coloured panel, so they stay readable.
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, Qt::black);
    label->setPalette(palette);
    label->hide();
    return label;
}

void setTextColour(QLabel *label, const QColor &colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}
} // namespace

ResultDisplayPanel::ResultDisplayPanel(TResultDisplay &display, QWidget *parent)
    : QFrame(parent)
    , m_display(display)
{
    setObjectName(QStringLiteral("PanelDisplay"));
    setToolTip(QStringLiteral("Result display"));
    setFrameShape(QFrame::StyledPanel);
    setMinimumHeight(PanelHeight);
    setAutoFillBackground(true);

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(8, 6, 8, 6);
    m_major = valueLabel(this, QStringLiteral("LabelResultMV1"), 16, Qt::AlignRight);
    m_majorUnit = valueLabel(this, QStringLiteral("LabelResultMV1Unit"), 16, Qt::AlignLeft);
    m_minor = valueLabel(this, QStringLiteral("LabelResultMV2"), 12, Qt::AlignRight);
    m_minorUnit = valueLabel(this, QStringLiteral("LabelResultMV2Unit"), 12, Qt::AlignLeft);
    grid->addWidget(m_major, 0, 0);
    grid->addWidget(m_majorUnit, 0, 1);
    grid->addWidget(m_minor, 1, 0);
    grid->addWidget(m_minorUnit, 1, 1);
    m_dcDelay = new QLineEdit(this);
    m_dcDelay->setObjectName(QStringLiteral("dcdelaynorshow"));
    m_dcDelay->setProperty("controlKind", QString());
    m_dcDelay->setReadOnly(true);
    m_dcDelay->hide();
    grid->addWidget(m_dcDelay, 2, 0, 1, 2);
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 2);

    // The lettering floats over the panel at its own place.
    m_lettering = new LedMatrixLabel(this);
    m_lettering->setObjectName(QStringLiteral("labelpass"));
    m_lettering->setProperty("controlKind", QString());
    m_lettering->setLedSize(TResultDisplay::LedSize);
    m_lettering->hide();

    connect(&m_display, &TResultDisplay::changed, this, &ResultDisplayPanel::refresh);
    refresh();
}

void ResultDisplayPanel::refresh()
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, m_display.panelColour());
    setPalette(palette);

    m_major->setText(m_display.majorText());
    m_majorUnit->setText(m_display.majorUnit());
    m_minor->setText(m_display.minorText());
    m_minorUnit->setText(m_display.minorUnit());
    for (QLabel *label : {m_major, m_majorUnit, m_minor, m_minorUnit})
        setTextColour(label, m_display.numberColour());
    m_major->setVisible(m_display.numbersVisible());
    m_minor->setVisible(m_display.numbersVisible());
    m_majorUnit->setVisible(m_display.unitsVisible());
    m_minorUnit->setVisible(m_display.unitsVisible());

    m_lettering->setText(m_display.verdictText());
    m_lettering->setColours(m_display.verdictColour(), m_display.verdictOutline());
    placeLettering();
    m_lettering->setVisible(m_display.verdictVisible());
    if (m_display.verdictVisible())
        m_lettering->raise();

    m_dcDelay->setText(m_display.dcDelayText());
    m_dcDelay->setVisible(m_display.dcDelayVisible());
}

void ResultDisplayPanel::placeLettering()
{
    // Centred in the panel, whatever its width, so the verdict reads as one word.
    const QSize size = m_lettering->sizeHint();
    const int width = qMax(size.width(), this->width());
    m_lettering->setGeometry((this->width() - width) / 2,
                             qMax(0, (height() - size.height()) / 2),
                             width,
                             size.height());
}

void ResultDisplayPanel::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    placeLettering();
}
