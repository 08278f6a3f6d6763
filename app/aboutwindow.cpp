/*
 * Builds a fixed-size dialog with a header frame, a picture on the left, and a column holding a
 * bold product line, an edition line, a platform line and a version line, with a Close button that
 * accepts the dialog below them. The setters only put text into the header, the window title and
 * the labels, so they can be called before or after the dialog is shown. Each show loads the
 * picture from the station folder, centres the dialog on its parent and then applies the control
 * texts of the "About" section.
 */
#include "app/aboutwindow.h"

#include "base/stationfolder.h"
#include "language/controltexts.h"
#include "widgets/stationstyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

AboutWindow::AboutWindow(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutForm"));
    // The frame supplies both the header bar and the root layout; the header pointer is kept
    // because setCaption writes into it later.
    const auto frame = StationStyle::buildDialogFrame(this, HeaderBar::DragRule::LeftButtonOnly);
    m_header = frame.header;
    setFixedSize(420, 260);
    auto *layout = frame.root;
    // The rows under the header keep the style's spacing and a margin at the bottom.
    layout->setContentsMargins(0, 0, 0, 8);
    layout->setSpacing(-1);

    auto *body = new QHBoxLayout;
    body->setContentsMargins(12, 8, 12, 0);
    m_picture = new QLabel(this);
    m_picture->setObjectName(QStringLiteral("Image1"));
    m_picture->setFixedSize(160, 100);
    // The picture is stretched to the fixed 160 by 100 box whatever the image's own proportions
    // are.
    m_picture->setScaledContents(true);
    body->addWidget(m_picture);
    auto *texts = new QVBoxLayout;
    auto *product = new QLabel(QStringLiteral("Ravik View"), this);
    product->setObjectName(QStringLiteral("LabelProduct"));
    QFont big = product->font();
    big.setPixelSize(22);
    big.setBold(true);
    product->setFont(big);
    texts->addWidget(product);
    m_edition = new QLabel(this);
    m_edition->setObjectName(QStringLiteral("LabelEdition"));
    m_platform = new QLabel(this);
    m_platform->setObjectName(QStringLiteral("LabelPlatform"));
    m_version = new QLabel(this);
    m_version->setObjectName(QStringLiteral("LabelVersion"));
    // Word wrap lets a long edition or platform text break within the column instead of pushing
    // against the dialog's fixed width.
    for (QLabel *l : {m_edition, m_platform, m_version}) {
        l->setWordWrap(true);
        texts->addWidget(l);
    }
    // The stretch keeps the text lines packed at the top of the column when they are short.
    texts->addStretch(1);
    body->addLayout(texts, 1);
    layout->addLayout(body, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("BtnClose"));
    // Accept closes the dialog with an Accepted result, so an exec() caller returns normally.
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(close);
    buttons->setContentsMargins(12, 0, 12, 0);
    layout->addLayout(buttons);
}

void AboutWindow::setCaption(const QString &caption)
{
    m_header->setText(caption);
    setWindowTitle(caption);
}

void AboutWindow::setEdition(const QString &text)
{
    m_edition->setText(text);
}

void AboutWindow::setPlatform(const QString &text)
{
    m_platform->setText(text);
}

void AboutWindow::setVersion(const QString &versionText)
{
    // Callers pass only the version itself: setVersion("2.1") shows "Version 2.1".
    m_version->setText(QStringLiteral("Version ") + versionText);
}

void AboutWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The file is read again on every show. A missing or unreadable file gives a null pixmap, and
    // the label then keeps its earlier picture, or none on the first show.
    const QPixmap picture(StationFolder::filePath(QStringLiteral("Images/VEDud7180.jpg")));
    if (!picture.isNull())
        m_picture->setPixmap(picture);
    // Centring is done after the base show handling, once the dialog's fixed size is in force.
    StationStyle::centreOn(this, parentWidget());
    ApplyControlTexts(this, QStringLiteral("About"));
}
