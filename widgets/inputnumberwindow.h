#pragma once

#include <QDialog>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

// The input number window: proposes `PieceNumber` + 1 and stores the whole number typed.
// Texts longer than 7 characters and texts that are no whole number are refused with a
// message; closing by "X" leaves `PieceNumber` as it was.
class TInputNumberForm final : public QDialog
{
    Q_OBJECT
public:
    static constexpr int MaxDigits = 7;

    // `mainWindow` is the window it is centred on.
    explicit TInputNumberForm(QWidget *mainWindow = nullptr);

    // The caller's label texts stand over the translated design texts.
    void setUpperLabel(bool visible, const QString &text);
    void setLowerLabel(const QString &text);

    qint64 pieceNumber() const { return m_pieceNumber; }
    void setPieceNumber(qint64 number) { m_pieceNumber = number; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refuseLongText();
    void okClicked();

    qint64 m_pieceNumber = 0;
    std::optional<QString> m_upperText;
    std::optional<QString> m_lowerText;
    QLabel *m_upper = nullptr;
    QLabel *m_lower = nullptr;
    QLineEdit *m_number = nullptr;
    QPushButton *m_ok = nullptr;
};
