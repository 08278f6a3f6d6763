#pragma once

#include "run/datafile.h"

#include <QDialog>
#include <QList>

class QLineEdit;
class QPushButton;

// The "Data File Information" window: four texts that describe the component for the data
// file's header. The fields are emptied when it is shown; Enter moves on to the next field
// and from "Size" to "Ok".
class TDataInfoForm final : public QDialog
{
    Q_OBJECT
public:
    explicit TDataInfoForm(QWidget *parent = nullptr);

    // Shows the window; `info` gets what the fields hold, whichever way it was left. True
    // when it was left with "Ok".
    bool ask(TDataFileInfo &info);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<QLineEdit *> m_fields;
    QPushButton *m_ok = nullptr;
};
