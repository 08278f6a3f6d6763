#pragma once

#include "sweep/graphsetupmodel.h"

#include <QDialog>

#include <array>
#include <functional>

class HeaderBar;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// The Graph Setup dialog ("Graph" in the sweep window): chart titles, log scales, the left
// axis's increment and the ten lines' colours and widths. It shows a TGraphSetupModel.
class GraphSetupWindow final : public QDialog
{
    Q_OBJECT
public:
    explicit GraphSetupWindow(TGraphSettings &settings, QWidget *parent = nullptr);

    TGraphSetupModel &model() { return m_model; }
    // The colour dialog; tests answer it themselves. Nothing on Cancel.
    std::function<std::optional<QColor>(const QColor &current)> askColor;

    // Fills the title edits from the chart and sets the header, before each opening.
    void
    prepare(const QString &header, const QString &top, const QString &left, const QString &bottom);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildTexts();
    QWidget *buildLines();
    void showSettings();
    void colourClicked(int line);
    void takeTexts();

    TGraphSetupModel m_model;
    HeaderBar *m_header = nullptr;
    QLineEdit *m_top = nullptr;
    QLineEdit *m_left = nullptr;
    QLineEdit *m_bottom = nullptr;
    QLineEdit *m_scale = nullptr;
    QCheckBox *m_logLeft = nullptr;
    QCheckBox *m_logBottom = nullptr;
    std::array<QPushButton *, TGraphSettings::LineCount> m_colours{};
    std::array<QComboBox *, TGraphSettings::LineCount> m_widths{};
};
