#pragma once

#include <QDialog>

class QButtonGroup;
class QGroupBox;
class QVBoxLayout;

// The page-range window ("Select Page"): one radio button per range of result columns,
// "Ok" and "Cancel".
class TSelectPageForm final : public QDialog
{
    Q_OBJECT
public:
    explicit TSelectPageForm(QWidget *parent = nullptr);

    // Offers `ranges` with the first one chosen; the chosen index on "Ok", -1 on "Cancel"
    // or "X".
    int choose(const QStringList &ranges);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QGroupBox *m_group = nullptr;
    QVBoxLayout *m_items = nullptr;
    QButtonGroup *m_buttons = nullptr;
};
