#pragma once

#include <QDialog>

#include <optional>

class HeaderBar;
class QLabel;
class QLineEdit;

// The one-line text input box in the station's look: a caption, a prompt and a text.
class TextInputWindow final : public QDialog
{
    Q_OBJECT
public:
    explicit TextInputWindow(QWidget *mainWindow = nullptr);

    // The typed text on "Ok" (or Enter); nullopt on "Cancel", "X" or Escape.
    std::optional<QString> ask(const QString &caption, const QString &prompt, const QString &text);

protected:
    void showEvent(QShowEvent *event) override;

private:
    HeaderBar *m_header = nullptr;
    QLabel *m_prompt = nullptr;
    QLineEdit *m_text = nullptr;
};
