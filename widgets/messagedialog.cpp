#include "widgets/messagedialog.h"

#include "base/operator.h"
#include "widgets/messagelabel.h"
#include "widgets/stationstyle.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>

namespace {
struct ButtonSpec
{
    const char *name;
    const char *text;
    int result;
    StationStyle::ButtonRole role;
};

// Left to right in the bottom bar; each set shows the ones it names, in this order.
const ButtonSpec buttonSpecs[] = {
    {"btnOk", "Ok", mrOk, StationStyle::ButtonRole::Plain},
    {"btnYes", "Yes", mrYes, StationStyle::ButtonRole::Affirmative},
    {"btnNo", "No", mrNo, StationStyle::ButtonRole::Negative},
    {"btnCancel", "Cancel", mrCancel, StationStyle::ButtonRole::Plain},
};

QList<int> buttonsOfSet(int set)
{
    switch (set) {
    case mbOk:
        return {mrOk};
    case mbYesNo:
        return {mrYes, mrNo};
    case mbOkCancel:
        return {mrOk, mrCancel};
    case mbYesNoCancel:
        return {mrYes, mrNo, mrCancel};
    default:
        return {};
    }
}
} // namespace

TfMessageDlg::TfMessageDlg(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("fMessageDlg"));
    const auto frame = StationStyle::buildDialogFrame(
        this, HeaderBar::DragRule::LeftButtonOnly, {}, [this] { reject(); });
    setFixedSize(DesignSize);

    auto body = new QHBoxLayout;
    body->setContentsMargins(16, 10, 16, 6);
    body->setSpacing(12);
    auto pictureSlot = new QWidget(this);
    pictureSlot->setFixedSize(40, 52);
    const struct
    {
        const char *name;
        QStyle::StandardPixmap pixmap;
    } pictures[] = {
        {"imWarning", QStyle::SP_MessageBoxWarning},
        {"Imerror", QStyle::SP_MessageBoxCritical},
        {"imInfo", QStyle::SP_MessageBoxInformation},
        {"imconfirm", QStyle::SP_MessageBoxQuestion},
    };
    for (const auto &picture : pictures) {
        auto label = new QLabel(pictureSlot);
        label->setObjectName(QString::fromLatin1(picture.name));
        label->setPixmap(style()->standardIcon(picture.pixmap).pixmap(32, 32));
        label->setGeometry(0, 0, 40, 40);
        label->setAlignment(Qt::AlignCenter);
        label->hide();
        m_pictures.append(label);
    }
    body->addWidget(pictureSlot, 0, Qt::AlignTop);

    m_textArea = new QScrollArea(this);
    m_textArea->setObjectName(QStringLiteral("MessageArea"));
    m_textArea->setFrameShape(QFrame::NoFrame);
    m_textArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_textArea->setWidgetResizable(false);
    m_textArea->viewport()->setAutoFillBackground(false);
    m_message = new MessageLabel;
    m_message->setObjectName(QStringLiteral("lTitle"));
    m_message->setFixedSize(DesignTextSize);
    m_textArea->setWidget(m_message);
    m_textArea->setFixedSize(DesignTextSize);
    body->addWidget(m_textArea, 0, Qt::AlignTop);
    body->addStretch(1);
    frame.root->addLayout(body, 1);

    auto bottom = m_buttonBar = new QFrame(this);
    bottom->setObjectName(QStringLiteral("PanelBottom"));
    QPalette bottomPalette = bottom->palette();
    bottomPalette.setColor(QPalette::Window, StationStyle::frameColor);
    bottom->setPalette(bottomPalette);
    bottom->setAutoFillBackground(true);
    auto bar = new QHBoxLayout(bottom);
    bar->setContentsMargins(8, 6, 10, 6);
    bar->addStretch(1);
    for (const ButtonSpec &spec : buttonSpecs) {
        auto button = new QPushButton(QString::fromLatin1(spec.text), bottom);
        button->setObjectName(QString::fromLatin1(spec.name));
        StationStyle::setButtonRole(button, spec.role);
        const int result = spec.result;
        connect(button, &QPushButton::clicked, this, [this, result] { answer(result); });
        bar->addWidget(button);
        m_buttons.append(button);
    }
    frame.root->addWidget(bottom);
}

int TfMessageDlg::showMessage(const QString &text, int kind, int buttons)
{
    m_state.DialogKind = kind;
    m_state.DialogButtons = buttons;
    m_message->setText(text);
    fitText();
    exec();
    return m_state.DialogResult;
}

void TfMessageDlg::showEvent(QShowEvent *event)
{
    m_state.DialogResult = mrNo;
    for (int kind = 0; kind < m_pictures.size(); ++kind)
        m_pictures[kind]->setVisible(kind == m_state.DialogKind);
    const QList<int> shown = buttonsOfSet(m_state.DialogButtons);
    QPushButton *first = nullptr;
    for (int i = 0; i < m_buttons.size(); ++i) {
        const bool visible = shown.contains(buttonSpecs[i].result);
        m_buttons[i]->setVisible(visible);
        m_buttons[i]->setDefault(false);
        if (visible && !first)
            first = m_buttons[i];
    }
    if (first) {
        first->setDefault(true);
        first->setFocus();
    }
    // Place the buttons now, so the first paint shows them where they belong.
    layout()->activate();
    m_buttonBar->layout()->activate();
    StationStyle::centreOn(this, nullptr);
    QDialog::showEvent(event);
}

void TfMessageDlg::fitText()
{
    const QScreen *shown = screen() ? screen() : QGuiApplication::primaryScreen();
    const QSize room = shown ? shown->availableGeometry().size() : QSize(1024, 768);
    const QSize chrome = DesignSize - DesignTextSize;
    const int scrollBar = m_textArea->verticalScrollBar()->sizeHint().width();
    const int widest = qMax(DesignTextSize.width(), room.width() - chrome.width() - scrollBar);
    const int tallest = qMax(DesignTextSize.height(), room.height() - chrome.height());
    // Taller first, then wider: widen while the text stands more than half as high as wide.
    int width = DesignTextSize.width();
    QSize text = m_message->textSize(width);
    while (text.height() > width / 2 && width < widest) {
        width = qMin(widest, width + 64);
        text = m_message->textSize(width);
    }
    const int height = qMax(DesignTextSize.height(), text.height());
    m_message->setFixedSize(width, height);
    const bool scrolls = height > tallest;
    const QSize area(width + (scrolls ? scrollBar : 0), qMin(height, tallest));
    m_textArea->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn
                                                   : Qt::ScrollBarAlwaysOff);
    m_textArea->setFixedSize(area);
    m_textArea->verticalScrollBar()->setValue(0);
    setFixedSize(chrome + area);
}

void TfMessageDlg::reject()
{
    // Closing is the cautious answer: Cancel where the set offers it, so that "X" never
    // reads as a decision; otherwise No.
    answer(buttonsOfSet(m_state.DialogButtons).contains(mrCancel) ? mrCancel : mrNo);
}

void TfMessageDlg::answer(int result)
{
    m_state.DialogResult = result;
    done(result);
}
