#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QProgressBar;

// A small window telling the operator that a long operation runs, with a bar of 1..100.
class ProgressWindow final : public QDialog
{
    Q_OBJECT
public:
    explicit ProgressWindow(QWidget *parent = nullptr);

    void setText(const QString &text);
    void setPosition(int position);
    int position() const;
    // Called by Escape while the window has the focus: ends a running DC delay.
    std::function<void()> escapePressed;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLabel *m_text = nullptr;
    QProgressBar *m_bar = nullptr;
};
