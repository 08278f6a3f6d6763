/*
 * Shows the program-wide settings and the graph settings through a SetupModel and hands the
 * controls' contents back to it on Apply or Default. showEvent reloads the combo lists, takes a
 * SetupValues snapshot of the settings into m_shown and fills the controls while m_loading is set,
 * then clears the model's pending flag. After that, each user edit runs changed(), which marks the
 * model pending. controlValues starts from m_shown, so anything a control cannot show survives.
 * The password flag and the gradient flag, direction and colours are written into the model's
 * records at once, not at Apply.
 */
#include "config/setupdialog.h"

#include "base/operator.h"
#include "base/stationfolder.h"
#include "config/changepasswordwindow.h"
#include "config/graphsettings.h"
#include "config/settingsfile.h"
#include "config/systemsettings.h"
#include "language/controltexts.h"
#include "widgets/radiogroup.h"
#include "widgets/selectdirectorydialog.h"
#include "widgets/stationstyle.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

#include <algorithm>

namespace {

// The model folder's list, one item per line; the design items when the file is missing.
QStringList listItems(const QString &relative, const QStringList &designItems)
{
    const QString path = StationFolder::filePath(relative);
    QByteArray content;
    if (!QFileInfo::exists(path)) {
        ShowMessageDialog(QStringLiteral("List file %1 is missing; the built-in list is offered.")
                              .arg(QDir::toNativeSeparators(path)),
                          mkWarning,
                          mbOk);
        return designItems;
    }
    if (const QString problem = ReadStationFile(path, content, FileLimit::ChoiceList); !problem.isEmpty()) {
        ShowMessageDialog(problem, mkWarning, mbOk);
        return designItems;
    }
    // Carriage returns are dropped and one trailing newline is chopped, so a file of two CRLF
    // lines ending in a newline gives exactly two items and no empty last one. A file that exists
    // but is empty yields an empty list, not the design items.
    QString text = DecodeStationText(content);
    text.remove(QLatin1Char('\r'));
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

// On a non-editable box, text missing from the list makes findText return -1, which clears the
// selection. controlValues then sees currentIndex below zero and keeps the stored value instead of
// reading the box.
void setComboText(QComboBox *box, const QString &text)
{
    if (box->isEditable())
        box->setEditText(text);
    else
        box->setCurrentIndex(box->findText(text));
}

} // namespace

SetupDialog::SetupDialog(QWidget *parent)
    : QDialog(parent)
    , m_model(new SetupModel(SystemSettings(), GraphSettings(), this))
{
    // buildLayout must come first because connectControls connects to the widget pointers it
    // fills. Both helper windows are also created before connectControls, which connects to them.
    buildLayout();
    m_changePasswordWindow = std::make_unique<ChangePasswordWindow>();
    m_selectDirectory = std::make_unique<TSelectDirectoryForm>();
    connectControls();
}

SetupDialog::~SetupDialog() = default;

void SetupDialog::connectControls()
{
    // The header follows the tab, and tabHeader gives an empty text for an index outside 0 to 3.
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int index) {
        m_header->setText(SetupModel::tabHeader(index));
    });
    connect(m_apply, &QPushButton::clicked, this, &SetupDialog::applyClicked);
    connect(m_default, &QPushButton::clicked, this, &SetupDialog::defaultClicked);
    // The Apply button's caption tracks the pending flag, so it switches on the first edit and
    // again after a successful store.
    connect(m_model, &SetupModel::pendingChanged, this, [this] {
        m_apply->setText(m_model->applyCaption());
    });
    connect(m_selectDirectory.get(),
            &TSelectDirectoryForm::directoryChosen,
            this,
            [this](int target, const QString &folder) {
                // target is 1-based because the directory page's Browse buttons pass i + 1, and
                // any other value is ignored.
                if (target >= 1 && target <= SetupValues::FolderCount)
                    m_folders[target - 1]->setText(folder);
            });

    // Signals fired while showValues or showGraphValues fill the controls also reach changed(),
    // which ignores them while m_loading is set.
    for (RadioGroup *group :
         {m_storeOption, m_autoOpen, m_inputNumber, m_display, m_alc, m_terminal})
        connect(group, &RadioGroup::indexChanged, this, &SetupDialog::changed);
    connect(m_inputNumber, &RadioGroup::indexChanged, this, &SetupDialog::showInputNumber);
    for (QComboBox *box :
         {m_decimalSymbol, m_characterSet, m_automodeUnit, m_linkTiming, m_driftWatch})
        connect(box, &QComboBox::currentIndexChanged, this, &SetupDialog::changed);
    for (QComboBox *box : {m_address, m_interface})
        connect(box, &QComboBox::currentTextChanged, this, &SetupDialog::changed);
    for (QLineEdit *edit : m_folders) {
        connect(edit, &QLineEdit::textChanged, this, &SetupDialog::changed);
        // Folder fields get this dialog as their event filter for the Enter handling in
        // eventFilter.
        edit->installEventFilter(this);
    }
    for (QLineEdit *edit : {m_ipAddress, m_port})
        connect(edit, &QLineEdit::textChanged, this, &SetupDialog::changed);
    connect(m_automodeTime, &QSpinBox::valueChanged, this, &SetupDialog::changed);

    connect(m_passwordProtect, &QCheckBox::toggled, this, [this](bool on) {
        // The flag counts at once, applied or not.
        m_model->settings().Passwordprotect = on ? 1 : 0;
        // Change... is usable only while protection is on.
        m_changePassword->setEnabled(on);
        changed();
    });
    // The password window runs modally, and its result is not read here.
    connect(m_changePassword, &QPushButton::clicked, m_changePasswordWindow.get(), &QDialog::exec);

    // The flag goes straight into the graph record, and the redraw then enables or disables the
    // colour buttons and the direction box to match.
    connect(m_gradientVisible, &QCheckBox::toggled, this, [this](bool on) {
        m_model->graph().GradientVisible = on ? 1 : 0;
        showGraphValues();
        changed();
    });
    // activated fires only on a user's choice, so showGraphValues setting the index never writes
    // the graph back or marks the model pending.
    connect(m_direction, &QComboBox::activated, this, [this](int index) {
        m_model->graph().setDirection(index);
        changed();
    });
}

void SetupDialog::showEvent(QShowEvent *event)
{
    // m_loading stays set through the whole fill, so no control signal marks the model pending.
    // Edits left in the controls from an earlier showing are replaced by the settings as they
    // stand now.
    m_loading = true;
    ApplyControlTexts(this, QStringLiteral("Setup"));
    m_pages->setCurrentIndex(0);
    m_header->setText(SetupModel::tabHeader(0));
    loadLists();
    // m_shown is the base that controlValues builds on, until Default replaces it.
    m_shown = SetupValuesFrom(m_model->settings());
    showValues(m_shown);
    showGraphValues();
    m_model->setPending(false);
    m_apply->setText(m_model->applyCaption());
    m_loading = false;
    StationStyle::centreOn(this, nullptr);
    QDialog::showEvent(event);
}

bool SetupDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // field is the folder edit that received the key, or end when the key went to another
        // watched object.
        const auto field = std::find(m_folders.begin(), m_folders.end(), watched);
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && field != m_folders.end()) {
            // Enter walks down the first four folder fields.
            if (field + 1 != m_folders.end())
                (*(field + 1))->setFocus();
            // The key is swallowed even on the last field, so Enter there does nothing instead of
            // reaching the dialog.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void SetupDialog::loadLists()
{
    // The built-in address list is "1" to "10" plus an empty item. CopySetupValues refuses text
    // that is not a whole number, so applying with the empty item shows a warning and writes
    // nothing.
    QStringList addresses;
    for (int address = 1; address <= 10; ++address)
        addresses << QString::number(address);
    addresses << QString();
    const QStringList interfaces = {QStringLiteral("SIMULATOR"),
                                    QStringLiteral("GPIB"),
                                    QStringLiteral("LAN"),
                                    QStringLiteral("/dev/ttyUSB0")};
    // Both boxes are cleared first, so reloading on each showing never doubles the items.
    m_address->clear();
    m_address->addItems(listItems(QStringLiteral("fd7180/Address.txt"), addresses));
    m_interface->clear();
    m_interface->addItems(listItems(QStringLiteral("fd7180/Interface.txt"), interfaces));
}

void SetupDialog::showValues(const SetupValues &v)
{
    // The caller's m_loading is restored at the end. This lets the method run inside showEvent and
    // from defaultClicked without marking the model pending.
    const bool loading = m_loading;
    m_loading = true;
    m_storeOption->setIndex(v.storeflag);
    m_autoOpen->setIndex(v.AutoOpenDatafileFlag);
    m_inputNumber->setIndex(v.InputNumberFlag);
    // The next number is the piece number plus one, computed in qint64 and clamped to the spin
    // box's int range, so a piece number of 2147483647 still shows 2147483647.
    m_nextNumber->setValue(int(
        std::clamp<qint64>(m_pieceNumber + 1, m_nextNumber->minimum(), m_nextNumber->maximum())));
    setComboText(m_decimalSymbol, v.decimalSymbol);
    setComboText(m_characterSet, v.characterSet);
    for (int i = 0; i < SetupValues::FolderCount; ++i)
        m_folders[i]->setText(v.folders[i]);
    setComboText(m_address, v.addressText);
    m_display->setIndex(v.cvdisplay);
    m_alc->setIndex(v.ALCflag);
    // Terminalflag 1 selects "4 Terminal" (index 0), 0 selects "2 Terminal" (index 1), and any
    // other value selects nothing. In that last case controlValues leaves the stored value
    // untouched.
    m_terminal->setIndex(v.Terminalflag == 1 ? 0 : v.Terminalflag == 0 ? 1 : -1);
    // A negative stored time shows as 0, and one above the spin box maximum shows as that maximum.
    m_automodeTime->setValue(
        int(std::clamp<qint64>(v.automodeValue, 0, m_automodeTime->maximum())));
    setComboText(m_automodeUnit, v.automodeUnit);
    m_passBeep->setValue(v.PASSBeep);
    m_failBeep->setValue(v.FAILBeep);
    setComboText(m_interface, v.interfaceText);
    m_ipAddress->setText(v.ipText);
    m_port->setText(v.portText);
    setComboText(m_linkTiming, LinkTimingName(v.linkTiming));
    setComboText(m_driftWatch, DriftWatchModeName(v.driftWatch));
    // The password flag comes from the live settings record, not from v, because that is where the
    // check box handler writes it.
    m_passwordProtect->setChecked(m_model->settings().Passwordprotect != 0);
    m_changePassword->setEnabled(m_passwordProtect->isChecked());
    showInputNumber();
    m_loading = loading;
}

SetupValues SetupDialog::controlValues() const
{
    // Starting from m_shown keeps every field that a control leaves undefined, such as an unlisted
    // decimal symbol or an unselected terminal.
    SetupValues v = m_shown;
    v.storeflag = m_storeOption->index();
    v.AutoOpenDatafileFlag = m_autoOpen->index();
    v.InputNumberFlag = m_inputNumber->index();
    // A stored symbol or set the lists do not offer stays as it was.
    if (m_decimalSymbol->currentIndex() >= 0)
        v.decimalSymbol = m_decimalSymbol->currentText();
    if (m_characterSet->currentIndex() >= 0)
        v.characterSet = m_characterSet->currentText();
    for (int i = 0; i < SetupValues::FolderCount; ++i)
        v.folders[i] = m_folders[i]->text();
    // The address and interface boxes are editable, so typed text is taken as it stands and only
    // checked on apply.
    v.addressText = m_address->currentText();
    v.cvdisplay = m_display->index();
    v.ALCflag = m_alc->index();
    if (m_terminal->index() >= 0)
        v.Terminalflag = m_terminal->index() == 0 ? 1 : 0;
    v.automodeValue = m_automodeTime->value();
    if (m_automodeUnit->currentIndex() >= 0)
        v.automodeUnit = m_automodeUnit->currentText();
    v.PASSBeep = m_passBeep->value();
    v.FAILBeep = m_failBeep->value();
    v.interfaceText = m_interface->currentText();
    v.ipText = m_ipAddress->text();
    v.portText = m_port->text();
    // A name the parsers do not recognise falls back to Standard link timing and drift watch Off.
    v.linkTiming = LinkTimingNamed(m_linkTiming->currentText()).value_or(LinkTiming::Standard);
    v.driftWatch = DriftWatchModeNamed(m_driftWatch->currentText()).value_or(DriftWatchMode::Off);
    return v;
}

void SetupDialog::showGraphValues()
{
    // Setting the check box fires toggled, whose handler calls changed(). The m_loading guard
    // keeps that call from marking the model pending.
    const bool loading = m_loading;
    m_loading = true;
    const TGraphSettings &graph = m_model->graph();
    // Only a stored value of exactly 1 counts as visible.
    m_gradientVisible->setChecked(graph.GradientVisible == 1);
    const std::array<int, 3> colors
        = {graph.GradientStartColor, graph.GradientEndColor, graph.AxisTextColor};
    // Index i pairs the start, end and axis colour with the panel and button on the same row. The
    // buttons are usable only while the gradient is visible.
    for (int i = 0; i < 3; ++i) {
        m_colorPanels[i]->setStyleSheet(
            QStringLiteral("background-color: %1;").arg(ColorFromNumber(colors[i]).name()));
        m_colorButtons[i]->setEnabled(m_gradientVisible->isChecked());
    }
    m_direction->setCurrentIndex(graph.GradientDirection);
    m_direction->setEnabled(m_gradientVisible->isChecked());
    m_loading = loading;
}

void SetupDialog::showInputNumber()
{
    const bool visible = m_inputNumber->index() == 1;
    m_nextNumberLabel->setVisible(visible);
    m_nextNumber->setVisible(visible);
}

void SetupDialog::changed()
{
    if (!m_loading)
        m_model->setPending(true);
}

void SetupDialog::applyClicked()
{
    // apply returns true only when nothing is pending, which closes the dialog. With pending edits
    // it asks, may store, and returns false, so the dialog stays open, and the next click closes
    // it once a store has cleared the flag.
    if (m_model->apply(controlValues()))
        accept();
}

void SetupDialog::defaultClicked()
{
    // The current control values go in so that fields restoreDefaults does not reset, such as
    // interface, IP address, port, decimal symbol and character set, keep what is shown.
    SetupValues values = controlValues();
    if (!m_model->restoreDefaults(values))
        return;
    // Refreshing m_shown makes later controlValues calls start from the defaults just stored.
    m_shown = values;
    showValues(values);
    showGraphValues();
}

void SetupDialog::browse(int target)
{
    // The form reports the target back through directoryChosen, which connectControls routes to
    // m_folders[target - 1].
    m_selectDirectory->setDirectoryTarget(target);
    m_selectDirectory->exec();
}

void SetupDialog::chooseColor(int which)
{
    TGraphSettings &graph = m_model->graph();
    // which is 0, 1 or 2 for the start, end and axis colour, in the same order the graphic page's
    // buttons pass.
    const std::array<int *, 3> targets
        = {&graph.GradientStartColor, &graph.GradientEndColor, &graph.AxisTextColor};
    const QColor color = QColorDialog::getColor(ColorFromNumber(*targets[which]), this);
    // Cancelling the colour dialog gives an invalid colour, and then nothing changes.
    if (!color.isValid())
        return;
    *targets[which] = ColorNumber(color);
    showGraphValues();
    changed();
}
