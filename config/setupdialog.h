#pragma once

#include "config/setupmodel.h"

#include <QDialog>

#include <array>
#include <memory>

class ChangePasswordWindow;
class HeaderBar;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class RadioGroup;
class TSelectDirectoryForm;

// The setup dialog: four tabs (data store, directories, system, graphic) over the
// program-wide settings and graph settings. Apply and "Default" write `ravik.dsf` and
// `graphic.dsf` and ask for the analyser's basic set-up through
// `model()->basicSetupRequested`.
class SetupDialog final : public QDialog
{
    Q_OBJECT
public:
    explicit SetupDialog(QWidget *parent = nullptr);
    ~SetupDialog() override;

    SetupModel *model() const { return m_model; }
    // The data store's current input number; the dialog shows it plus 1.
    void setPieceNumber(qint64 number) { m_pieceNumber = number; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Layout (setupdialoglayout.cpp).
    void buildLayout();
    QWidget *buildDataStorePage();
    QWidget *buildDirectoryPage();
    QWidget *buildSystemPage();
    QWidget *buildGraphicPage();

    // Behaviour (setupdialog.cpp).
    void connectControls();
    void loadLists();
    void showValues(const SetupValues &values);
    SetupValues controlValues() const;
    void showGraphValues();
    void showInputNumber();
    void changed();
    void applyClicked();
    void defaultClicked();
    void browse(int target);
    void chooseColor(int which);

    SetupModel *m_model = nullptr;
    qint64 m_pieceNumber = 0;
    bool m_loading = false;
    // The stored automode time, kept for a unit the dialog does not know.
    SetupValues m_shown;

    HeaderBar *m_header = nullptr;
    QTabWidget *m_pages = nullptr;
    QPushButton *m_default = nullptr;
    QPushButton *m_apply = nullptr;

    RadioGroup *m_storeOption = nullptr;
    RadioGroup *m_autoOpen = nullptr;
    RadioGroup *m_inputNumber = nullptr;
    QLabel *m_nextNumberLabel = nullptr;
    QSpinBox *m_nextNumber = nullptr;
    QComboBox *m_decimalSymbol = nullptr;
    QComboBox *m_characterSet = nullptr;

    std::array<QLineEdit *, SetupValues::FolderCount> m_folders{};
    // Windows of their own, not children, so the setup's control texts never reach them.
    std::unique_ptr<TSelectDirectoryForm> m_selectDirectory;

    QComboBox *m_address = nullptr;
    RadioGroup *m_display = nullptr;
    RadioGroup *m_alc = nullptr;
    RadioGroup *m_terminal = nullptr;
    QSpinBox *m_automodeTime = nullptr;
    QComboBox *m_automodeUnit = nullptr;
    QSpinBox *m_passBeep = nullptr;
    QSpinBox *m_failBeep = nullptr;
    QComboBox *m_interface = nullptr;
    QComboBox *m_linkTiming = nullptr;
    QComboBox *m_driftWatch = nullptr;
    QLineEdit *m_ipAddress = nullptr;
    QLineEdit *m_port = nullptr;
    QCheckBox *m_passwordProtect = nullptr;
    QPushButton *m_changePassword = nullptr;
    std::unique_ptr<ChangePasswordWindow> m_changePasswordWindow;

    QCheckBox *m_gradientVisible = nullptr;
    std::array<QPushButton *, 3> m_colorButtons{};
    std::array<QFrame *, 3> m_colorPanels{};
    QComboBox *m_direction = nullptr;
};
