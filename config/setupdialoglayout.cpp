/*
 * Builds the setup dialog's widget tree: the styled frame with its header, four tab pages, and a
 * row holding the Default and Apply buttons. Each page builder creates its controls, gives each
 * one an object name and stores the pointers in the dialog's members. connectControls and the show
 * and read methods use those pointers later, so buildLayout has to run before them. The Browse and
 * colour buttons are wired here with their row index captured, and every other signal is connected
 * in connectControls.
 */
#include "config/setupdialog.h"

#include "config/graphsettings.h"
#include "widgets/radiogroup.h"
#include "widgets/stationstyle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <limits>

namespace {

// Gives the widget an object name and returns it with the type it was created with, so
// construction, naming and assignment fit in one expression.
template<typename T>
T *named(T *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// A field holding a setting, not a caption: control texts leave it alone.
QLineEdit *valueField(const char *name, QWidget *parent)
{
    auto *field = named(new QLineEdit(parent), name);
    field->setProperty("controlKind", QString());
    return field;
}

QLabel *label(const QString &text, const char *name, QWidget *parent)
{
    return named(new QLabel(text, parent), name);
}

// An editable box accepts any typed text. A non-editable one can only show one of its items, or
// nothing when setComboText finds no match.
QComboBox *comboBox(const QStringList &items, bool editable, const char *name, QWidget *parent)
{
    auto *box = named(new QComboBox(parent), name);
    box->setEditable(editable);
    box->addItems(items);
    return box;
}

// Number fields default to the range 0 to INT_MAX with no step arrows. The next-number and beep
// fields widen this to the full int range afterwards.
QSpinBox *numberField(const char *name, QWidget *parent)
{
    auto *field = named(new QSpinBox(parent), name);
    field->setRange(0, std::numeric_limits<int>::max());
    field->setButtonSymbols(QAbstractSpinBox::NoButtons);
    return field;
}

} // namespace

void SetupDialog::buildLayout()
{
    setObjectName(QStringLiteral("SetupForm"));
    setWindowTitle(QStringLiteral("Setup"));
    // The frame supplies the header bar and the root layout that everything else is added to.
    const auto frame = StationStyle::buildDialogFrame(this, HeaderBar::DragRule::AnyButtons);
    m_header = frame.header;
    auto *layout = frame.root;
    // The rows under the header keep the style's spacing and a margin at the bottom.
    layout->setContentsMargins(0, 0, 0, 8);
    layout->setSpacing(-1);

    // The order of the tabs fixes the indexes that tabHeader maps to headers: 0 Data Store, 1
    // Directory, 2 System, 3 Graphic.
    m_pages = named(new QTabWidget(this), "PageControl1");
    m_pages->addTab(buildDataStorePage(), QStringLiteral("Data Store"));
    m_pages->addTab(buildDirectoryPage(), QStringLiteral("Directory"));
    m_pages->addTab(buildSystemPage(), QStringLiteral("System"));
    m_pages->addTab(buildGraphicPage(), QStringLiteral("Graphic"));
    auto *body = new QVBoxLayout;
    body->setContentsMargins(8, 4, 8, 0);
    body->addWidget(m_pages, 1);
    layout->addLayout(body, 1);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(8, 0, 8, 0);
    buttons->addStretch(1);
    m_default = named(new QPushButton(QStringLiteral("Default"), this), "BtnDefault");
    // "Close" is only the first caption. showEvent and the pendingChanged handler replace it with
    // the model's applyCaption.
    m_apply = named(new QPushButton(QStringLiteral("Close"), this), "BtnApply");
    for (QPushButton *button : {m_default, m_apply}) {
        // Enter belongs to the fields, never to a button.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    setMinimumSize(560, 430);
}

QWidget *SetupDialog::buildDataStorePage()
{
    // The page is created without a parent, and addTab reparents it into the tab widget.
    auto *page = named(new QWidget, "TabSheetDataStore");
    auto *layout = new QGridLayout(page);
    // The order of the store option's buttons gives the storeflag indexes 0, 1 and 2 that
    // storeStatus names.
    m_storeOption = named(new RadioGroup(QStringLiteral("Data Store Option"),
                                         {QStringLiteral("Store all results"),
                                          QStringLiteral("Store PASS result"),
                                          QStringLiteral("Store PASS/FAIL result")},
                                         1,
                                         page),
                          "RadioStoreOption");
    m_autoOpen = named(new RadioGroup(QStringLiteral("Auto open data file"),
                                      {QStringLiteral("No"), QStringLiteral("Yes")},
                                      2,
                                      page),
                       "RadioAutoOpen");
    m_inputNumber = named(new RadioGroup(QStringLiteral("Data store input number"),
                                         {QStringLiteral("No"), QStringLiteral("Yes")},
                                         2,
                                         page),
                          "RadioInputNumber");
    // The store option fills rows 0 to 2 of column 0, beside the auto-open group, the input-number
    // group and the next-number row.
    layout->addWidget(m_storeOption, 0, 0, 3, 1);
    layout->addWidget(m_autoOpen, 0, 1, 1, 2);
    layout->addWidget(m_inputNumber, 1, 1, 1, 2);
    // The next-number label and field are shown only while the input number group is on "Yes",
    // through showInputNumber.
    m_nextNumberLabel = label(QStringLiteral("The next number is :"), "LabelNextNumber", page);
    m_nextNumber = numberField("EditNextNumber", page);
    // The range is widened to every int so the clamp in showValues keeps large piece numbers. The
    // field is read-only because its number comes from setPieceNumber.
    m_nextNumber->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    m_nextNumber->setReadOnly(true);
    layout->addWidget(m_nextNumberLabel, 2, 1);
    layout->addWidget(m_nextNumber, 2, 2);

    // Neither list is editable, so a stored symbol or character set outside these items leaves no
    // current item, and controlValues keeps the stored one.
    m_decimalSymbol
        = comboBox({QStringLiteral("."), QStringLiteral(",")}, false, "ComboDecimalSymbol", page);
    m_characterSet
        = comboBox({QStringLiteral("UK"), QStringLiteral("CN")}, false, "ComboCharacterSet", page);
    layout->addWidget(label(QStringLiteral("Decimal symbol:"), "LabelDecimalSymbol", page), 3, 0);
    layout->addWidget(m_decimalSymbol, 3, 1);
    layout->addWidget(label(QStringLiteral("Character set:"), "LabelCharacterSet", page), 4, 0);
    layout->addWidget(m_characterSet, 4, 1);

    // The restart note spans all three columns and wraps.
    auto *restart = label(QStringLiteral("After changed the SETUP, please restart the program"),
                          "LabelRestart",
                          page);
    QFont bold = restart->font();
    bold.setBold(true);
    restart->setFont(bold);
    restart->setWordWrap(true);
    layout->addWidget(restart, 5, 0, 1, 3);
    // Row 6 takes the spare height, which keeps the rows above it packed at the top.
    layout->setRowStretch(6, 1);
    return page;
}

QWidget *SetupDialog::buildDirectoryPage()
{
    auto *page = named(new QWidget, "TabSheetDirectory");
    auto *layout = new QGridLayout(page);
    // Each entry pairs a label caption with the object name of its folder field, in the same order
    // as SetupValues' folders.
    const std::array<std::pair<const char *, const char *>, SetupValues::FolderCount> fields = {{
        {"Test and Text files folder :", "EditZizFiles"},
        {"Data files folder :", "EditDataFiles"},
        {"Adapter files folder :", "EditAdapterFiles"},
        {"Graphic Datafiles folder:", "EditGraphicFile"},
        {"Graphic Bitmap folder :", "EditGraphicBitmap"},
    }};
    // Folder i puts its label on row 2i across both columns, and its field and Browse button on
    // row 2i + 1. For example, folder 2, the adapter folder, uses rows 4 and 5.
    for (int i = 0; i < SetupValues::FolderCount; ++i) {
        const QByteArray labelName = "LabelFolder" + QByteArray::number(i + 1);
        const QByteArray browseName = "BtnBrowse" + QByteArray::number(i + 1);
        layout->addWidget(label(QString::fromLatin1(fields[i].first), labelName.constData(), page),
                          2 * i,
                          0,
                          1,
                          2);
        m_folders[i] = valueField(fields[i].second, page);
        layout->addWidget(m_folders[i], 2 * i + 1, 0);
        auto *browse
            = named(new QPushButton(QStringLiteral("Browse"), page), browseName.constData());
        browse->setAutoDefault(false);
        // The button passes i + 1, so targets run from 1 to FolderCount, the range the
        // directoryChosen handler accepts.
        connect(browse, &QPushButton::clicked, this, [this, i] { this->browse(i + 1); });
        layout->addWidget(browse, 2 * i + 1, 1);
    }
    // The row below the last field absorbs the spare height.
    layout->setRowStretch(2 * SetupValues::FolderCount, 1);
    return page;
}

QWidget *SetupDialog::buildSystemPage()
{
    auto *page = named(new QWidget, "TabSheetSystem");
    auto *layout = new QGridLayout(page);

    // The form rows fill column 0 over rows 0 to 2, beside the three radio groups in column 1.
    auto *left = new QFormLayout;
    // The box is editable and stays empty until loadLists fills it on each showing, so an address
    // missing from the list can still be typed.
    m_address = comboBox({}, true, "ComboAddress", page);
    left->addRow(label(QStringLiteral("GPIB Address Corvane :"), "LabelAddress", page), m_address);
    m_automodeTime = numberField("EditAutomodeTime", page);
    // These unit names must match AutomodeUnitFactor's strings exactly: mSec. is 1, Seconds 1000
    // and Minutes 60000 milliseconds per unit.
    m_automodeUnit
        = comboBox({QStringLiteral("mSec."), QStringLiteral("Seconds"), QStringLiteral("Minutes")},
                   false,
                   "ComboAutomodeUnit",
                   page);
    auto *automode = new QHBoxLayout;
    automode->addWidget(m_automodeTime, 1);
    automode->addWidget(m_automodeUnit);
    left->addRow(label(QStringLiteral("Automode time :"), "LabelAutomodeTime", page), automode);
    m_passBeep = numberField("EditPassBeep", page);
    m_failBeep = numberField("EditFailBeep", page);
    // The beep counts are shown but disabled. Their range covers every int, so any stored count
    // shows unclamped and is read back unchanged.
    for (QSpinBox *beeps : {m_passBeep, m_failBeep}) {
        beeps->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        beeps->setEnabled(false);
    }
    left->addRow(label(QStringLiteral("PASS beeps :"), "LabelPassBeep", page), m_passBeep);
    left->addRow(label(QStringLiteral("FAIL beeps :"), "LabelFailBeep", page), m_failBeep);
    m_interface = comboBox({}, true, "ComboInterface", page);
    left->addRow(label(QStringLiteral("Interface :"), "LabelInterface", page), m_interface);
    m_ipAddress = valueField("EditIPAddress", page);
    m_ipAddress->setText(QStringLiteral("192.168.1.100"));
    left->addRow(label(QStringLiteral("IP Adresse :"), "LabelIPAddress", page), m_ipAddress);
    m_port = valueField("EditPort", page);
    m_port->setText(QStringLiteral("2000"));
    // The validator limits typing to whole numbers from 0 to 65535.
    m_port->setValidator(new QIntValidator(0, 65535, m_port));
    left->addRow(label(QStringLiteral("Port :"), "LabelPort", page), m_port);
    // The items are built from LinkTimingName so setComboText can find the stored name and
    // LinkTimingNamed can parse the chosen one back. The drift watch box below works the same way.
    m_linkTiming = comboBox({LinkTimingName(LinkTiming::Standard), LinkTimingName(LinkTiming::Fast)},
                            false,
                            "ComboLinkTiming",
                            page);
    m_linkTiming->setToolTip(QStringLiteral("Standard: the station's original pauses. "
                                            "Fast: replies are read as soon as the "
                                            "analyser has them."));
    left->addRow(label(QStringLiteral("Link timing :"), "LabelLinkTiming", page), m_linkTiming);
    m_driftWatch = comboBox({DriftWatchModeName(DriftWatchMode::Off),
                             DriftWatchModeName(DriftWatchMode::Warn),
                             DriftWatchModeName(DriftWatchMode::Stop)},
                            false,
                            "ComboDriftWatch",
                            page);
    m_driftWatch->setToolTip(QStringLiteral("After each piece every result is checked against "
                                            "its control limits with the run rules. Warn: an "
                                            "alarm is shown. Stop: the automode also ends."));
    left->addRow(label(QStringLiteral("Drift watch :"), "LabelDriftWatch", page), m_driftWatch);
    m_passwordProtect
        = named(new QCheckBox(QStringLiteral("Password protected"), page), "CheckPasswordProtect");
    m_changePassword
        = named(new QPushButton(QStringLiteral("Change..."), page), "BtnChangePassword");
    m_changePassword->setAutoDefault(false);
    auto *password = new QHBoxLayout;
    password->addWidget(m_passwordProtect);
    password->addWidget(m_changePassword);
    password->addStretch(1);
    // Calling addRow with only a layout gives the password check box and its button a full-width
    // row.
    left->addRow(password);
    layout->addLayout(left, 0, 0, 3, 1);

    // The display group's index is stored directly as cvdisplay, so Yes is 0 and No is 1. The ALC
    // group works the same way, with On as 0.
    m_display = named(new RadioGroup(QStringLiteral("CV instruments display"),
                                     {QStringLiteral("Yes"), QStringLiteral("No")},
                                     1,
                                     page),
                      "RadioDisplay");
    m_alc = named(
        new RadioGroup(
            QStringLiteral("ALC Function"), {QStringLiteral("On"), QStringLiteral("Off")}, 1, page),
        "RadioALC");
    // Index 0, "4 Terminal", stands for Terminalflag 1, and index 1 stands for 0. showValues and
    // controlValues translate between them.
    m_terminal = named(new RadioGroup(QStringLiteral("Terminal"),
                                      {QStringLiteral("4 Terminal"), QStringLiteral("2 Terminal")},
                                      1,
                                      page),
                       "RadioTerminal");
    layout->addWidget(m_display, 0, 1);
    layout->addWidget(m_alc, 1, 1);
    layout->addWidget(m_terminal, 2, 1);
    layout->setRowStretch(3, 1);
    return page;
}

QWidget *SetupDialog::buildGraphicPage()
{
    auto *page = named(new QWidget, "TabSheetGraphic");
    auto *outer = new QVBoxLayout(page);
    // The gradient controls sit in one group box at the top, with a stretch below taking the spare
    // height.
    auto *group = named(new QGroupBox(QStringLiteral("Gradient"), page), "GroupGradient");
    auto *layout = new QGridLayout(group);
    m_gradientVisible
        = named(new QCheckBox(QStringLiteral("Visible"), group), "CheckGradientVisible");
    layout->addWidget(m_gradientVisible, 0, 0, 1, 2);
    const std::array<std::pair<const char *, const char *>, 3> colors = {{
        {"Start Color...", "BtnStartColor"},
        {"End Color...", "BtnEndColor"},
        {"Axis Color", "BtnAxisColor"},
    }};
    // Row i + 1 holds colour i. The order start, end, axis must match the arrays in chooseColor
    // and showGraphValues, because the captured i indexes both.
    for (int i = 0; i < 3; ++i) {
        m_colorButtons[i]
            = named(new QPushButton(QString::fromLatin1(colors[i].first), group), colors[i].second);
        m_colorButtons[i]->setAutoDefault(false);
        connect(m_colorButtons[i], &QPushButton::clicked, this, [this, i] { chooseColor(i); });
        // Each panel is a fixed 24 by 24 box, and showGraphValues sets its background from the
        // graph's colour number.
        m_colorPanels[i] = new QFrame(group);
        m_colorPanels[i]->setFrameShape(QFrame::Box);
        m_colorPanels[i]->setFixedSize(24, 24);
        m_colorPanels[i]->setAutoFillBackground(true);
        layout->addWidget(m_colorButtons[i], i + 1, 0);
        layout->addWidget(m_colorPanels[i], i + 1, 1);
    }
    // Item indexes are the direction numbers: setDirection receives the chosen index, and
    // showGraphValues selects GradientDirection.
    m_direction = comboBox(TGraphSettings::directionNames(), false, "ComboDirection", group);
    layout->addWidget(label(QStringLiteral("Direction:"), "LabelDirection", group), 4, 0);
    layout->addWidget(m_direction, 4, 1, 1, 2);
    outer->addWidget(group);
    outer->addStretch(1);
    return page;
}
