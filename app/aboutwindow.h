/*
 * Declares the About dialog: its four setters fill the header and the text labels, and its show
 * event loads the picture; the label pointers are created in the constructor as children of the
 * dialog.
 */
#pragma once

#include <QDialog>

class HeaderBar;
class QLabel;

// The About window: pictures, edition and platform lines, "Close".
class AboutWindow final : public QDialog
{
    Q_OBJECT
public:
    explicit AboutWindow(QWidget *parent = nullptr);

    void setCaption(const QString &caption);
    void setEdition(const QString &text);
    void setPlatform(const QString &text);
    void setVersion(const QString &versionText);

protected:
    void showEvent(QShowEvent *event) override;

private:
    HeaderBar *m_header = nullptr;
    QLabel *m_picture = nullptr;
    QLabel *m_edition = nullptr;
    QLabel *m_platform = nullptr;
    QLabel *m_version = nullptr;
};
