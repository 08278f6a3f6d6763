#include "sweep/graphsetupwindow.h"

#include "language/controltexts.h"
#include "widgets/stationstyle.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
QLineEdit *textEdit(const char *name, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    // The edits show the chart's titles, never a translated text.
    edit->setProperty("controlKind", QString());
    return edit;
}

// The room a title needs in `edit`: its text, the cursor, the frame and the edit's margins.
void fitTitle(QLineEdit *edit)
{
    constexpr int textMargin = 2; // QLineEdit's fixed gap on each side of its text
    const int frame = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
    const QMargins text = edit->textMargins();
    const QMargins contents = edit->contentsMargins();
    const int needed = edit->fontMetrics().horizontalAdvance(edit->text()) + 2 * frame
                       + 2 * textMargin + text.left() + text.right() + contents.left()
                       + contents.right() + edit->fontMetrics().averageCharWidth();
    edit->setMinimumWidth(qMax(needed, edit->sizeHint().width()));
}

QLabel *label(const QString &text, const QString &name, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}
} // namespace

GraphSetupWindow::GraphSetupWindow(TGraphSettings &settings, QWidget *parent)
    : QDialog(parent)
    , m_model(settings)
{
    setObjectName(QStringLiteral("GraphSetup"));
    setWindowTitle(QStringLiteral("Graph Setup"));
    setModal(true);
    askColor = [this](const QColor &current) -> std::optional<QColor> {
        const QColor chosen = QColorDialog::getColor(current, this);
        if (!chosen.isValid())
            return std::nullopt;
        return chosen;
    };
    const auto frame = StationStyle::buildDialogFrame(this,
                                                      HeaderBar::DragRule::LeftButtonOnly,
                                                      QStringLiteral("Graph Setup"),
                                                      [this] { reject(); });
    m_header = frame.header;
    m_header->setObjectName(QStringLiteral("PanelHeader"));
    m_header->setProperty("controlKind", QString());
    if (m_header->closeButton())
        m_header->closeButton()->setObjectName(QStringLiteral("btclose"));
    auto *body = new QHBoxLayout;
    body->addWidget(buildTexts());
    body->addWidget(buildLines());
    frame.root->addLayout(body);
    auto *exit = new QPushButton(QStringLiteral("Exit"), this);
    exit->setObjectName(QStringLiteral("btcancel"));
    frame.root->addWidget(exit, 0, Qt::AlignRight);
    connect(exit, &QPushButton::clicked, this, [this] {
        takeTexts();
        m_model.btcancelClick();
        accept();
    });
    showSettings();
}

QWidget *GraphSetupWindow::buildTexts()
{
    auto *column = new QWidget(this);
    auto *layout = new QVBoxLayout(column);
    auto *texts = new QGroupBox(QStringLiteral("Grapphic text"), column);
    texts->setObjectName(QStringLiteral("GroupText"));
    auto *grid = new QGridLayout(texts);
    m_top = textEdit("TextTop", texts);
    m_left = textEdit("Textleft", texts);
    m_bottom = textEdit("Textbottom", texts);
    const std::array<std::pair<const char *, QLineEdit *>, 3> rows{
        {{"Graphic Text of the top:", m_top},
         {"Graphic Text of the left:", m_left},
         {"Graphic Text of the bellow:", m_bottom}}};
    int row = 0;
    for (const auto &[text, edit] : rows) {
        grid->addWidget(
            label(QLatin1String(text), QStringLiteral("Label%1").arg(row + 1), texts), row, 0);
        grid->addWidget(edit, row++, 1);
        edit->installEventFilter(this);
    }
    layout->addWidget(texts);

    auto *log = new QGroupBox(QStringLiteral("Log Scale"), column);
    log->setObjectName(QStringLiteral("GroupLog"));
    auto *logLayout = new QGridLayout(log);
    m_logLeft = new QCheckBox(QStringLiteral("X Log:"), log);
    m_logLeft->setObjectName(QStringLiteral("xlsbox"));
    m_logBottom = new QCheckBox(QStringLiteral("Y Log:"), log);
    m_logBottom->setObjectName(QStringLiteral("ylsbox"));
    m_scale = new QLineEdit(log);
    m_scale->setObjectName(QStringLiteral("Exwert"));
    m_scale->setProperty("controlKind", QString());
    m_scale->setText(m_model.scaleText);
    m_scale->installEventFilter(this);
    logLayout->addWidget(m_logLeft, 0, 0);
    logLayout->addWidget(m_logBottom, 0, 1);
    logLayout->addWidget(
        label(QStringLiteral("X Scale Value:"), QStringLiteral("LabelScale"), log), 1, 0);
    logLayout->addWidget(m_scale, 1, 1);
    layout->addWidget(log);
    connect(m_logLeft, &QCheckBox::clicked, this, [this](bool ticked) {
        takeTexts();
        m_model.xlsboxClick(ticked);
    });
    connect(m_logBottom, &QCheckBox::clicked, this, [this](bool ticked) {
        takeTexts();
        m_model.ylsboxClick(ticked);
    });
    connect(m_scale, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_model.scaleText = text;
    });
    return column;
}

QWidget *GraphSetupWindow::buildLines()
{
    auto *group = new QGroupBox(QStringLiteral("Line Colors"), this);
    group->setObjectName(QStringLiteral("GroupColors"));
    auto *grid = new QGridLayout(group);
    grid->addWidget(
        label(QStringLiteral("thickness"), QStringLiteral("LabelThickness"), group), 0, 2);
    for (int line = 1; line <= TGraphSettings::LineCount; ++line) {
        grid->addWidget(label(QStringLiteral("Line %1").arg(line),
                              QStringLiteral("LabelLine%1").arg(line),
                              group),
                        line,
                        0);
        auto *colour = new QPushButton(group);
        colour->setObjectName(QStringLiteral("Cline%1").arg(line));
        colour->setFixedSize(40, 18);
        // The indicator shows the line's colour and has no text.
        colour->setProperty("controlKind", QString());
        grid->addWidget(colour, line, 1);
        m_colours[size_t(line - 1)] = colour;
        connect(colour, &QPushButton::clicked, this, [this, line] { colourClicked(line); });
        auto *width = new QComboBox(group);
        width->setObjectName(QStringLiteral("Wline%1").arg(line));
        // The widths are data, the same in every language.
        width->setProperty("controlKind", QString());
        for (int w = 1; w <= 9; ++w)
            width->addItem(QString::number(w));
        grid->addWidget(width, line, 2);
        m_widths[size_t(line - 1)] = width;
        connect(width, &QComboBox::currentIndexChanged, this, [this] {
            std::array<int, TGraphSettings::LineCount> widths{};
            for (size_t i = 0; i < widths.size(); ++i)
                widths[i] = m_widths[i]->currentText().toInt();
            takeTexts();
            m_model.WlineChanged(widths);
        });
    }
    return group;
}

void GraphSetupWindow::showSettings()
{
    const TGraphSettings &s = m_model.settings();
    m_logLeft->setChecked(s.LogLeftAxis == 1);
    m_logBottom->setChecked(s.LogBottomAxis == 1);
    for (size_t i = 0; i < m_colours.size(); ++i) {
        m_colours[i]->setStyleSheet(
            QStringLiteral("background-color: %1").arg(ColorFromNumber(s.LineColors[i]).name()));
        const QSignalBlocker blocker(m_widths[i]);
        m_widths[i]->setCurrentIndex(qBound(1, s.LineWidths[i], 9) - 1);
    }
}

void GraphSetupWindow::prepare(const QString &header,
                               const QString &top,
                               const QString &left,
                               const QString &bottom)
{
    m_header->setText(header);
    m_top->setText(top);
    m_left->setText(left);
    m_bottom->setText(bottom);
    for (QLineEdit *edit : {m_top, m_left, m_bottom})
        fitTitle(edit);
    takeTexts();
    showSettings();
}

void GraphSetupWindow::showEvent(QShowEvent *event)
{
    ApplyControlTexts(this, QStringLiteral("GraphSetup"));
    StationStyle::centreOn(this, nullptr);
    QDialog::showEvent(event);
}

void GraphSetupWindow::takeTexts()
{
    m_model.topText = m_top->text();
    m_model.leftText = m_left->text();
    m_model.bottomText = m_bottom->text();
    m_model.scaleText = m_scale->text();
}

void GraphSetupWindow::colourClicked(int line)
{
    const QColor current = ColorFromNumber(m_model.settings().LineColors[size_t(line - 1)]);
    const std::optional<QColor> chosen = askColor(current);
    takeTexts();
    m_model.ClineChosen(line, chosen ? std::optional<int>(ColorNumber(*chosen)) : std::nullopt);
    showSettings();
}

bool GraphSetupWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    if (watched == m_scale && !key->text().isEmpty()
        && !TGraphSetupModel::AcceptsScaleKey(key->text().at(0)))
        return true;
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        takeTexts();
        m_model.ApplyGraphSettings();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
