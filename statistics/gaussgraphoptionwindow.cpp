#include "statistics/gaussgraphoptionwindow.h"

#include "language/controltexts.h"
#include "reports/reportpreview.h"
#include "statistics/gaussgraphform.h"
#include "testprogram/gotostepwindow.h"
#include "widgets/stationstyle.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

TGaussGraphOptionForm::TGaussGraphOptionForm(TStepForm *stepForm, QWidget *parent)
    : QDialog(parent)
    , m_stepForm(stepForm)
{
    setObjectName(QStringLiteral("GaussGraphOptionForm"));
    const auto frame = StationStyle::buildDialogFrame(this, HeaderBar::DragRule::LeftButtonOnly,
                                                      QStringLiteral("Gauss Graph"));
    frame.header->closeButton()->setObjectName(QStringLiteral("btclose"));
    resize(400, 300);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(12, 8, 12, 12);
    auto *grid = new QGridLayout;
    m_file = addRow(grid, 0, "LabelFile", QStringLiteral("File name :"), "FilenameLabel",
                    "None");
    m_step = addRow(grid, 1, "LabelStep", QStringLiteral("Step :"), "StepLabel", "0");
    m_mode = addRow(grid, 2, "LabelMode", QStringLiteral("Mode :"), "ModeLabel", "-");
    m_low = addRow(grid, 3, "LabelLow", QStringLiteral("Low limit :"), "LowLimitLabel", "0");
    m_high = addRow(grid, 4, "LabelHigh", QStringLiteral("High limit :"), "HighLimitLabel", "0");
    m_nominal = addRow(grid, 5, "LabelNominal", QStringLiteral("Nominal value :"),
                       "NominalValueLabel", "0");
    grid->setColumnStretch(1, 1);
    body->addLayout(grid);

    // Shown by the step's results; a lone "Minor" takes the first place.
    auto *radios = new QHBoxLayout;
    m_major = new QRadioButton(QStringLiteral("Major"), this);
    m_major->setObjectName(QStringLiteral("Radio1"));
    m_minor = new QRadioButton(QStringLiteral("Minor"), this);
    m_minor->setObjectName(QStringLiteral("Radio2"));
    radios->addWidget(m_major);
    radios->addWidget(m_minor);
    radios->addStretch(1);
    body->addLayout(radios);
    body->addStretch(1);

    auto *buttons = new QHBoxLayout;
    const auto makeButton = [this, buttons](const char *name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    QPushButton *load = makeButton("BtnLoad", QStringLiteral("Load"));
    m_stepx = makeButton("BtnStepx", QStringLiteral("Go to step.."));
    m_changeLimit = makeButton("BtnChangeLimit", QStringLiteral("Change limit..."));
    m_preview = makeButton("btnPreview", QStringLiteral("Preview"));
    QPushButton *close = makeButton("BtnClose", QStringLiteral("Close"));
    body->addLayout(buttons);
    frame.root->addLayout(body, 1);

    connect(load, &QPushButton::clicked, &m_model, &TGaussGraphOption::load);
    connect(m_stepx, &QPushButton::clicked, this, &TGaussGraphOptionForm::BtnStepxClick);
    connect(m_changeLimit, &QPushButton::clicked, &m_model, &TGaussGraphOption::changeLimit);
    connect(m_preview, &QPushButton::clicked, &m_model, &TGaussGraphOption::preview);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_major, &QRadioButton::clicked, &m_model, [this] { m_model.chooseResult(false); });
    connect(m_minor, &QRadioButton::clicked, &m_model, [this] { m_model.chooseResult(true); });

    connect(&m_model, &TGaussGraphOption::fileLabelChanged, m_file, &QLabel::setText);
    connect(&m_model, &TGaussGraphOption::stepLabelChanged, m_step, &QLabel::setText);
    connect(&m_model, &TGaussGraphOption::modeLabelChanged, m_mode, &QLabel::setText);
    connect(&m_model, &TGaussGraphOption::limitLabelsChanged, this,
            [this](const QString &low, const QString &high, const QString &nominal) {
                m_low->setText(low);
                m_high->setText(high);
                m_nominal->setText(nominal);
            });
    connect(&m_model, &TGaussGraphOption::radiosChanged, this,
            [this](bool majorShown, bool minorShown, bool minorChecked) {
                m_major->setVisible(majorShown);
                m_minor->setVisible(minorShown);
                (minorChecked ? m_minor : m_major)->setChecked(true);
            });
    connect(&m_model, &TGaussGraphOption::buttonsEnabledChanged, this, [this](bool enabled) {
        for (QPushButton *b : {m_stepx, m_changeLimit, m_preview})
            b->setEnabled(enabled);
    });
    m_model.showPreview = [this](const TGaussReport &report) {
        TReportPreview::show(TGaussGraphForm(report), this);
    };
}

QLabel *TGaussGraphOptionForm::addRow(QGridLayout *grid,
                                      int row,
                                      const char *caption,
                                      const QString &text,
                                      const char *name,
                                      const char *valueName)
{
    auto *label = new QLabel(text, this);
    label->setObjectName(QString::fromLatin1(caption));
    grid->addWidget(label, row, 0);
    // The values are the file's own: never translated.
    auto *value = new QLabel(QString::fromLatin1(valueName), this);
    value->setObjectName(QString::fromLatin1(name));
    value->setProperty("controlKind", QString());
    grid->addWidget(value, row, 1);
    return value;
}

void TGaussGraphOptionForm::BtnStepxClick()
{
    if (!m_stepForm)
        return;
    m_stepForm->fillFromDataFile(m_model.stepList());
    if (m_stepForm->exec() == QDialog::Accepted && m_stepForm->chosenStep() > 0)
        m_model.chooseStep(m_stepForm->chosenStep());
}

void TGaussGraphOptionForm::showEvent(QShowEvent *event)
{
    ApplyControlTexts(this, QStringLiteral("GaussGraphOption"));
    StationStyle::fitButtonCaptions(this);
    StationStyle::centreOnMainWindow(this);
    m_model.show();
    QDialog::showEvent(event);
}

void TGaussGraphOptionForm::done(int result)
{
    m_model.close();
    QDialog::done(result);
}
