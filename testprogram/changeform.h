#pragma once

#include "testprogram/changeformmodel.h"

#include <QDialog>

class HeaderBar;
class PageBinder;
class QLCDNumber;

// The change window ("Parameter" in the sweep window): the Normal fields
// of the current step and a step navigator. It shows a TChangeFormModel.
class TChangeForm final : public QDialog
{
    Q_OBJECT
public:
    explicit TChangeForm(TTestProgram &program, QWidget *parent = nullptr);

    TChangeFormModel &model() { return m_model; }
    void setHeader(const QString &text);

public slots:
    // "Ok": closes only when the step was stored.
    void accept() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildFields();
    QWidget *buildNavigator();
    void focusControl(const QString &name);

    TChangeFormModel m_model;
    HeaderBar *m_header = nullptr;
    PageBinder *m_binder = nullptr;
    QLCDNumber *m_position = nullptr;
    QLCDNumber *m_last = nullptr;
};
