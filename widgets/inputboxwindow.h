#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The sweep's line-description box. "Ok" hands the description (the typed text with one
// blank before and after) to the sweep window through `descriptionAccepted`; the typed
// text stays for the next use.
class TInputBoxForm final : public QDialog
{
    Q_OBJECT
public:
    // `mainWindow` is the window it is centred on.
    explicit TInputBoxForm(QWidget *mainWindow = nullptr);

    // The number of the line being described: the line count of the current graphic mode.
    void setLineNumber(int number) { m_lineNumber = number; }
    // 1 Ok, 2 Cancel or "X"; 0 before the first use.
    int inputBoxResult() const { return m_result; }
    QString description() const { return m_description; }

public slots:
    void reject() override;

signals:
    void descriptionAccepted(const QString &description);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void okClicked();

    int m_lineNumber = 0;
    int m_result = 0;
    QString m_description;
    QLabel *m_prompt = nullptr;
    QLineEdit *m_text = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};
