#pragma once

#include "statistics/gaussoption.h"

#include <QDialog>

class QGridLayout;
class QLabel;
class QPushButton;
class QRadioButton;
class TStepForm;

// The Gauss dialog ("Gauss Graph"): Load, Go to step.., Change limit..., the Major and
// Minor choice, Preview of the report page, Close. The work is the model's.
class TGaussGraphOptionForm final : public QDialog
{
    Q_OBJECT
public:
    // `stepForm` is the "Go to Step..." window, used in its data-file variant.
    explicit TGaussGraphOptionForm(TStepForm *stepForm, QWidget *parent = nullptr);

    TGaussGraphOption *model() { return &m_model; }

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    void BtnStepxClick();
    QLabel *addRow(QGridLayout *grid, int row, const char *caption, const QString &text,
                   const char *name, const char *valueName);

    TGaussGraphOption m_model;
    TStepForm *m_stepForm = nullptr;
    QLabel *m_file = nullptr;
    QLabel *m_step = nullptr;
    QLabel *m_mode = nullptr;
    QLabel *m_low = nullptr;
    QLabel *m_high = nullptr;
    QLabel *m_nominal = nullptr;
    QRadioButton *m_major = nullptr;
    QRadioButton *m_minor = nullptr;
    QPushButton *m_stepx = nullptr;
    QPushButton *m_changeLimit = nullptr;
    QPushButton *m_preview = nullptr;
};
