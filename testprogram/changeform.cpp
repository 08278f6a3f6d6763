#include "testprogram/changeform.h"

#include "base/stationfolder.h"
#include "config/systemsettings.h"
#include "language/controltexts.h"
#include "testprogram/pagebinder.h"
#include "widgets/stationstyle.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLCDNumber>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace PageControls;

namespace {
QLCDNumber *stepNumber(QWidget *parent, const QString &name)
{
    auto *number = new QLCDNumber(3, parent);
    number->setObjectName(name);
    number->setSegmentStyle(QLCDNumber::Flat);
    number->setMinimumSize(54, 26);
    return number;
}
} // namespace

TChangeForm::TChangeForm(TTestProgram &program, QWidget *parent)
    : QDialog(parent)
    , m_model(program)
{
    setObjectName(QStringLiteral("ChangeForm"));
    setWindowTitle(QStringLiteral("Change Specifications"));
    setModal(true);
    const auto frame = StationStyle::buildDialogFrame(
        this, HeaderBar::DragRule::LeftButtonOnly, QStringLiteral("Change Specifications"));
    m_header = frame.header;
    m_header->setObjectName(QStringLiteral("PanelHeader"));
    // The sweep window writes the header before each opening.
    m_header->setProperty("controlKind", QString());

    auto *body = new QVBoxLayout;
    body->setContentsMargins(10, 8, 10, 10);
    body->addWidget(buildFields());
    body->addWidget(buildNavigator());
    body->addLayout(StationStyle::okCancelRow(this));
    frame.root->addLayout(body, 1);

    TPageBinding binding;
    binding.text = [this](const QString &name) { return m_model.text(name); };
    binding.entries = [this](const QString &name) { return m_model.entries(name); };
    binding.edited = [this](const QString &name, const QString &text) {
        m_model.setText(name, text);
    };
    binding.enter = [this](const QString &name) { return m_model.enterPressed(name); };
    m_binder = new PageBinder(std::move(binding), EditorPage::Lcr, this);
    connect(&m_model, &TChangeFormModel::listsChanged, m_binder, &PageBinder::fillLists);
    connect(&m_model, &TChangeFormModel::controlsChanged, m_binder, &PageBinder::showValues);
    connect(&m_model, &TChangeFormModel::controlTextChanged, m_binder, &PageBinder::showValue);
    connect(&m_model, &TChangeFormModel::focusRequested, this, &TChangeForm::focusControl);
    connect(&m_model, &TChangeFormModel::positionChanged, this, [this](int position, int last) {
        m_position->display(position);
        m_last->display(last);
    });
}

QWidget *TChangeForm::buildFields()
{
    auto *group = new QGroupBox(QStringLiteral("Cv-All Modell (Normal)"), this);
    group->setObjectName(QStringLiteral("GroupNormal"));
    auto *grid = new QGridLayout(group);
    int row = 0;
    const auto put = [&](const char *label, const char *text, QWidget *control, int column) {
        grid->addWidget(
            caption(group, QLatin1String(label), QLatin1String(text), control), row, column);
        grid->addWidget(control, row, column + 1);
    };
    put("LabelFrequency", "Frequency :", list(group, QStringLiteral("norFrequency")), 0);
    ++row;
    put("LabelLevel", "Level (A/V) :", list(group, QStringLiteral("norLevel")), 0);
    ++row;
    put("LabelBiasValue", "Bias Value (A) :", list(group, QStringLiteral("norBiasValue")), 0);
    auto *delay = new QGroupBox(QStringLiteral("DC-Bias Delay"), group);
    delay->setObjectName(QStringLiteral("dcdelay"));
    auto *delayLayout = new QVBoxLayout(delay);
    delayLayout->addWidget(list(delay, QStringLiteral("nordcdelay")));
    grid->addWidget(delay, row, 2, 2, 3);
    ++row;
    put("LabelBiasOnOff", "Bias On/Off :", list(group, QStringLiteral("norBiasOnOff")), 0);
    ++row;

    grid->addWidget(caption(group, QStringLiteral("LabelLowLimit"), QStringLiteral("Low Limit :"),
                            nullptr),
                    row, 2);
    grid->addWidget(caption(group, QStringLiteral("LabelHighLimit"),
                            QStringLiteral("High Limit :"), nullptr),
                    row, 3);
    ++row;
    for (const QString &kind : {QStringLiteral("Major"), QStringLiteral("Minor")}) {
        const bool major = kind == QLatin1String("Major");
        put(major ? "LabelMajorResult" : "LabelMinorResult",
            major ? "Major Result :" : "Minor Result :",
            list(group, QStringLiteral("nor%1Result").arg(kind)),
            0);
        grid->addWidget(field(group, QStringLiteral("nor%1LowLimit").arg(kind)), row, 2);
        grid->addWidget(field(group, QStringLiteral("nor%1HighLimit").arg(kind)), row, 3);
        grid->addWidget(list(group, QStringLiteral("nor%1LimitUnit").arg(kind)), row, 4);
        ++row;
    }
    put("LabelArt", "Art", list(group, QStringLiteral("norArt")), 0);
    ++row;
    put("LabelSpeed", "Speed :", list(group, QStringLiteral("norSpeed")), 0);
    ++row;
    put("LabelContact1a", "High Terminal :", list(group, QStringLiteral("norContact1a")), 0);
    put("LabelContact1b", "Low Terminal :", list(group, QStringLiteral("norContact1b")), 2);
    ++row;
    put("LabelContact2a", "High Terminal :", list(group, QStringLiteral("norContact2a")), 0);
    put("LabelContact2b", "Low Terminal :", list(group, QStringLiteral("norContact2b")), 2);
    ++row;
    auto *description = new QPlainTextEdit(group);
    description->setObjectName(QStringLiteral("NorDescription"));
    description->setTabChangesFocus(true);
    description->setMaximumHeight(60);
    grid->addWidget(caption(group, QStringLiteral("LabelDescription"),
                            QStringLiteral("Description :"), description),
                    row, 0);
    grid->addWidget(description, row, 1, 1, 4);
    return group;
}

QWidget *TChangeForm::buildNavigator()
{
    auto *row = new QWidget(this);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    m_position = stepNumber(row, QStringLiteral("LabPosition"));
    m_last = stepNumber(row, QStringLiteral("LabLast"));
    auto *step = new QLabel(QStringLiteral("Step:"), row);
    step->setObjectName(QStringLiteral("LabelStep"));
    auto *of = new QLabel(QStringLiteral("of"), row);
    of->setObjectName(QStringLiteral("LabelOf"));
    layout->addWidget(step);
    layout->addWidget(m_position);
    layout->addWidget(of);
    layout->addWidget(m_last);

    auto *navigator = new QGroupBox(QStringLiteral("Step Navigator"), row);
    navigator->setObjectName(QStringLiteral("GroupNavigator"));
    auto *buttons = new QHBoxLayout(navigator);
    const auto button = [&](const char *name, const char *text, void (TChangeFormModel::*click)()) {
        auto *b = new QPushButton(QLatin1String(text), navigator);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, &m_model, click);
        buttons->addWidget(b);
    };
    button("BtnFirstStep", "<< First Step", &TChangeFormModel::firstStepClick);
    button("BtnBackStep", "< Back Step", &TChangeFormModel::backStepClick);
    button("BtnNextStep", "Next Step >", &TChangeFormModel::nextStepClick);
    button("BtnLastStep", "Last Step >>", &TChangeFormModel::lastStepClick);
    layout->addWidget(navigator, 1);
    return row;
}

void TChangeForm::setHeader(const QString &text)
{
    m_header->setText(text);
}

void TChangeForm::showEvent(QShowEvent *event)
{
    ApplyControlTexts(this, QStringLiteral("Change"));
    m_model.open(StationFolder::filePath(QStringLiteral("fd7180")),
                 SystemSettings().ControlKind,
                 SystemSettings().CharacterSet);
    QDialog::showEvent(event);
}

void TChangeForm::accept()
{
    if (m_model.okClick())
        QDialog::accept();
}

void TChangeForm::focusControl(const QString &name)
{
    if (auto *control = findChild<QWidget *>(name))
        control->setFocus(Qt::OtherFocusReason);
}
