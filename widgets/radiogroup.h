#pragma once

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QRadioButton;

// A captioned group of radio buttons whose choice is an index (0 = first item), laid out
// in `columns` columns. Its control texts replace the caption and the items in order.
class RadioGroup final : public QGroupBox
{
    Q_OBJECT
public:
    RadioGroup(const QString &title, const QStringList &items, int columns, QWidget *parent);

    int index() const;
    // An index outside the items clears the choice.
    void setIndex(int index);
    QRadioButton *button(int index) const;

signals:
    // Only on a choice by the operator.
    void indexChanged(int index);

private:
    QButtonGroup *m_buttons = nullptr;
};
