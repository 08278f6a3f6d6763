#include "app/helpwindow.h"

#include "base/stationfolder.h"
#include "widgets/stationstyle.h"

#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

HelpWindow::HelpWindow(QWidget *parent)
    : QDialog(parent, Qt::Window)
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Ravik View Help"));
    // A header with "X" like every station window: on a display without a window manager
    // the window has no frame of its own to be moved or closed by.
    const auto frame = StationStyle::buildDialogFrame(this, HeaderBar::DragRule::LeftButtonOnly);
    frame.header->setText(windowTitle());
    resize(720, 560);
    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("HelpBrowser"));
    m_browser->setOpenExternalLinks(false);
    frame.root->addWidget(m_browser);
}

void HelpWindow::showContents()
{
    const QString page = StationFolder::filePath(QStringLiteral("Help/index.html"));
    if (QFileInfo::exists(page)) {
        m_browser->setSearchPaths({QFileInfo(page).absolutePath()});
        m_browser->setSource(QUrl::fromLocalFile(page));
    } else {
        m_browser->setPlainText(QStringLiteral("The help page %1 is missing.").arg(page));
    }
    show();
    raise();
    activateWindow();
}

QString HelpWindow::currentSource() const
{
    return m_browser->source().toLocalFile();
}
