#pragma once

#include <QDialog>

class QTextBrowser;

// Shows the station's HTML help pages from its `Help/` folder.
class HelpWindow final : public QDialog
{
    Q_OBJECT
public:
    explicit HelpWindow(QWidget *parent = nullptr);

    // Opens the contents page; a missing page is named in the window itself.
    void showContents();
    QString currentSource() const;

private:
    QTextBrowser *m_browser = nullptr;
};
