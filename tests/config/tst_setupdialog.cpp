#include "config/setupdialog.h"

#include "config/graphsettings.h"
#include "config/setupmodel.h"
#include "config/systemsettings.h"
#include "language/translations.h"
#include "tests/app/modaldriver.h"
#include "tests/support/testfiles.h"
#include "tests/support/teststation.h"
#include "widgets/radiogroup.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include <optional>

namespace {

template<typename T>
T *child(QWidget *window, const char *name)
{
    T *widget = window->findChild<T *>(QString::fromLatin1(name));
    if (!widget)
        qFatal("no control %s", name);
    return widget;
}

// Sets the dialog's value behind settings record `record`; false for a record the dialog
// does not edit.
bool setByRecord(SetupValues &values, int record, qint64 value)
{
    switch (record) {
    case 1:
        values.automodeValue = value;
        values.automodeUnit = QStringLiteral("mSec.");
        return true;
    case 3:
        values.storeflag = int(value);
        return true;
    case 10:
        values.addressText = QString::number(value);
        return true;
    }
    return false;
}

// Every setting off its default, so "Default" shows which keys it touches.
TSystemSettings changedSettings()
{
    TSystemSettings s;
    s.automodetime = 90000;
    s.automodetimeUnit = QStringLiteral("Minutes");
    s.storeflag = 2;
    s.AutoOpenDatafileFlag = 1;
    s.InputNumberFlag = 1;
    s.DecimalSymbol = QLatin1Char(',');
    s.CharacterSet = QStringLiteral("CN");
    s.ZIZFiles = QStringLiteral("/srv/ziz");
    s.DataFiles = QStringLiteral("/srv/data");
    s.AdapterFiles = QStringLiteral("/srv/ada");
    s.GraphicFile = QStringLiteral("/srv/gdata");
    s.GraphicBitmap = QStringLiteral("/srv/gbmp");
    s.GpibAddress = 9;
    s.cvdisplay = 1;
    s.ALCflag = 0;
    s.PASSBeep = 2;
    s.FAILBeep = 4;
    s.Passwordprotect = 1;
    s.Terminalflag = 1;
    s.PCIAddress = 956;
    s.DCFixtureAdjust = 1.5;
    s.LanIPAdresse = QStringLiteral("10.0.0.7");
    s.LANPort = QStringLiteral("1234");
    s.Interface = QStringLiteral("LAN");
    s.setControlValue(15);
    s.ControllerSerial = QStringLiteral("PX1");
    return s;
}

} // namespace

class tst_SetupDialog : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_station.emplace();
        QVERIFY(m_station->isValid());
        CreateTranslationTables();
        LoadMessageTexts();
        LoadControlTexts();
        SystemSettings() = changedSettings();
        GraphSettings() = TGraphSettings{};
        GraphSettings().GradientStartColor = 255;
        GraphSettings().setDirection(0);
        GraphSettings().LogLeftAxis = 1;
        m_dialog.emplace();
        m_dialog->setPieceNumber(41);
        m_dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(&*m_dialog));
        m_apply = child<QPushButton>(&*m_dialog, "BtnApply");
    }

    void cleanup()
    {
        m_dialog.reset();
        m_station.reset();
    }

    void showsTheStoredValues()
    {
        QCOMPARE(m_apply->text(), MessageText(tlSetup, 7));
        QCOMPARE(child<QTabWidget>(&*m_dialog, "PageControl1")->currentIndex(), 0);
        // 90000 ms in minutes, divided as whole numbers.
        QCOMPARE(child<QSpinBox>(&*m_dialog, "EditAutomodeTime")->value(), 1);
        QCOMPARE(child<QComboBox>(&*m_dialog, "ComboAutomodeUnit")->currentText(),
                 QStringLiteral("Minutes"));
        QVERIFY(child<RadioGroup>(&*m_dialog, "RadioTerminal")->button(0)->isChecked());
        QCOMPARE(child<RadioGroup>(&*m_dialog, "RadioStoreOption")->index(), 2);
        QCOMPARE(child<QComboBox>(&*m_dialog, "ComboAddress")->currentText(), QStringLiteral("9"));
        QCOMPARE(child<QLineEdit>(&*m_dialog, "EditAdapterFiles")->text(),
                 QStringLiteral("/srv/ada"));
        QCOMPARE(child<QComboBox>(&*m_dialog, "ComboDecimalSymbol")->currentText(),
                 QStringLiteral(","));
        QVERIFY(child<QCheckBox>(&*m_dialog, "CheckPasswordProtect")->isChecked());
        QVERIFY(child<QPushButton>(&*m_dialog, "BtnChangePassword")->isEnabled());
        QCOMPARE(child<QSpinBox>(&*m_dialog, "EditNextNumber")->value(), 42);
        QVERIFY(child<QSpinBox>(&*m_dialog, "EditNextNumber")->isVisible());
        QVERIFY(!child<QSpinBox>(&*m_dialog, "EditPassBeep")->isEnabled());
        QCOMPARE(child<QSpinBox>(&*m_dialog, "EditFailBeep")->value(), 4);
        QCOMPARE(child<QComboBox>(&*m_dialog, "ComboDirection")->currentIndex(), 0);

        const auto *interfaces = child<QComboBox>(&*m_dialog, "ComboInterface");
        QCOMPARE(interfaces->currentText(), QStringLiteral("LAN"));
        QStringList items;
        for (int i = 0; i < interfaces->count(); ++i)
            items << interfaces->itemText(i);
        QCOMPARE(items, QStringList({"SIMULATOR", "GPIB", "LAN", "/dev/ttyUSB0"}));
        QVERIFY(m_station->op.asked.isEmpty());
    }

    void everyChangeMarksTheApplyButton_data()
    {
        QTest::addColumn<QString>("control");
        QTest::newRow("radio group") << "RadioALC";
        QTest::newRow("folder field") << "EditDataFiles";
        QTest::newRow("address entry") << "ComboAddress";
        QTest::newRow("unit list") << "ComboAutomodeUnit";
        QTest::newRow("number field") << "EditAutomodeTime";
        QTest::newRow("gradient check box") << "CheckGradientVisible";
        QTest::newRow("port") << "EditPort";
    }

    void everyChangeMarksTheApplyButton()
    {
        QFETCH(QString, control);
        QWidget *widget = m_dialog->findChild<QWidget *>(control);
        QVERIFY(widget);
        if (auto *group = qobject_cast<RadioGroup *>(widget)) {
            group->button(1 - group->index())->click();
        } else if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
            edit->setFocus();
            QTest::keyClick(edit, Qt::Key_7);
        } else if (auto *box = qobject_cast<QComboBox *>(widget)) {
            if (box->isEditable())
                QTest::keyClick(box->lineEdit(), Qt::Key_1);
            else
                box->setCurrentIndex(0);
        } else if (auto *spin = qobject_cast<QSpinBox *>(widget)) {
            spin->setValue(spin->value() + 1);
        } else if (auto *check = qobject_cast<QCheckBox *>(widget)) {
            check->click();
        }
        QCOMPARE(m_apply->text(), MessageText(tlSetup, 4));
    }

    void applyAsksWritesAndRunsTheBasicSetUp()
    {
        QSignalSpy basicSetUp(m_dialog->model(), &SetupModel::basicSetupRequested);
        QSignalSpy storeStatus(m_dialog->model(), &SetupModel::storeStatusChanged);
        child<RadioGroup>(&*m_dialog, "RadioStoreOption")->button(1)->click();
        child<QLineEdit>(&*m_dialog, "EditDataFiles")->setText(QStringLiteral("/srv/other"));
        child<QComboBox>(&*m_dialog, "ComboAddress")->setEditText(QStringLiteral("12"));
        QComboBox *timing = child<QComboBox>(&*m_dialog, "ComboLinkTiming");
        QCOMPARE(timing->currentText(), QStringLiteral("Standard"));
        timing->setCurrentText(QStringLiteral("Fast"));

        m_station->op.messageAnswers = {mrYes};
        QTest::mouseClick(m_apply, Qt::LeftButton);

        QCOMPARE(m_station->op.asked.size(), 1);
        QCOMPARE(m_station->op.asked.first().text, MessageText(tlSetup, 6));
        QCOMPARE(m_station->op.asked.first().kind, int(mkConfirmation));
        QCOMPARE(m_station->op.asked.first().buttons, int(mbYesNo));
        QCOMPARE(basicSetUp.count(), 1);
        QCOMPARE(storeStatus.count(), 1);
        QCOMPARE(storeStatus.first().first().toString(), MessageText(tlSetup, 1));
        QCOMPARE(m_apply->text(), MessageText(tlSetup, 7));
        QVERIFY(m_dialog->isVisible());

        TSystemSettings read;
        QVERIFY(!ReadSettings(read));
        QCOMPARE(read.storeflag, 1);
        QCOMPARE(read.DataFiles, QStringLiteral("/srv/other"));
        QCOMPARE(read.GpibAddress, 12);
        // 1 minute shown for 90000 ms is stored as 60000 ms.
        QCOMPARE(read.automodetime, 60000);
        QCOMPARE(read.automodetimeUnit, QStringLiteral("Minutes"));
        QCOMPARE(read.controlValue(), 15);
        QCOMPARE(read.DCFixtureAdjust, 1.5);
        QCOMPARE(read.ControllerSerial, QStringLiteral("PX1"));
        QCOMPARE(read.linkTiming, LinkTiming::Fast);
        TGraphSettings graph;
        QVERIFY(!ReadGraphSettings(graph));
        QCOMPARE(graph.GradientStartColor, 255);
        QCOMPARE(graph.LogLeftAxis, 1);

        // Nothing pending: the button closes the dialog.
        QTest::mouseClick(m_apply, Qt::LeftButton);
        QVERIFY(!m_dialog->isVisible());
        QCOMPARE(basicSetUp.count(), 1);
    }

    void applyAnsweredNoChangesNothing()
    {
        const QByteArray before = readBytes(SettingsFilePath());
        QSignalSpy basicSetUp(m_dialog->model(), &SetupModel::basicSetupRequested);
        child<QLineEdit>(&*m_dialog, "EditZizFiles")->setText(QStringLiteral("/elsewhere"));
        m_station->op.messageAnswers = {mrNo};
        QTest::mouseClick(m_apply, Qt::LeftButton);
        QCOMPARE(readBytes(SettingsFilePath()), before);
        QCOMPARE(SystemSettings().ZIZFiles, QStringLiteral("/srv/ziz"));
        QCOMPARE(basicSetUp.count(), 0);
        QCOMPARE(m_apply->text(), MessageText(tlSetup, 4));
        QVERIFY(m_dialog->isVisible());
    }

    void unusableValueCopiesNothing_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("named");
        QTest::newRow("address with a letter") << "ComboAddress"
                                               << "6a"
                                               << "GPIB address";
        QTest::newRow("empty address") << "ComboAddress"
                                       << ""
                                       << "GPIB address";
        QTest::newRow("record end in a folder") << "EditGraphicBitmap"
                                                << "/a;b"
                                                << "Bitmap";
        QTest::newRow("field end in the interface") << "ComboInterface"
                                                    << "x=y"
                                                    << "Interface";
        // What the next start would refuse.
        for (const char *address : {"40", "31", "-1"})
            QTest::addRow("address %s", address) << "ComboAddress" << address
                                                 << "GPIB Address Corvane";
    }

    void unusableValueCopiesNothing()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, named);
        const QByteArray before = readBytes(SettingsFilePath());
        QSignalSpy basicSetUp(m_dialog->model(), &SetupModel::basicSetupRequested);
        // Changes before the bad field in copying order must not arrive either.
        child<RadioGroup>(&*m_dialog, "RadioStoreOption")->button(0)->click();
        QWidget *widget = m_dialog->findChild<QWidget *>(field);
        if (auto *box = qobject_cast<QComboBox *>(widget))
            box->setEditText(text);
        else
            qobject_cast<QLineEdit *>(widget)->setText(text);

        m_station->op.messageAnswers = {mrYes};
        QTest::mouseClick(m_apply, Qt::LeftButton);

        QCOMPARE(m_station->op.asked.size(), 2);
        const auto &message = m_station->op.asked.at(1);
        QCOMPARE(message.kind, int(mkWarning));
        QVERIFY2(message.text.contains(named), qPrintable(message.text));
        QVERIFY(message.text.contains(text));
        QCOMPARE(SystemSettings().storeflag, 2);
        QCOMPARE(SystemSettings().GpibAddress, 9);
        QCOMPARE(SystemSettings().GraphicBitmap, QStringLiteral("/srv/gbmp"));
        QCOMPARE(readBytes(SettingsFilePath()), before);
        QCOMPARE(basicSetUp.count(), 0);
        QCOMPARE(m_apply->text(), MessageText(tlSetup, 4));
    }

    // Every bounded record the dialog writes: just outside its bounds the reader refuses
    // the file and the dialog refuses the value, naming its field; at the bounds both take it.
    void setupRefusesWhatTheReaderRefuses()
    {
        int checked = 0;
        for (const SettingsBound &bound : SettingsBounds()) {
            for (const double value : {bound.low - 1, bound.low, bound.high, bound.high + 1}) {
                const bool inside = value >= bound.low && value <= bound.high;
                SetupValues values = SetupValuesFrom(SystemSettings());
                if (!setByRecord(values, bound.record, qint64(value)))
                    break; // a record the dialog keeps as it was
                TSystemSettings target = SystemSettings();
                const auto refused = CopySetupValues(values, target);
                QVERIFY2(refused.has_value() != inside,
                         qPrintable(QString("record %1 value %2").arg(bound.record).arg(value)));
                if (refused) {
                    QVERIFY2(refused->contains(QString::number(qint64(value))),
                             qPrintable(*refused));
                    QVERIFY2(!refused->contains("="), qPrintable(*refused)); // a field, no key
                    QCOMPARE(target.GpibAddress, SystemSettings().GpibAddress);
                }
                TSystemSettings written = SystemSettings();
                QVERIFY(CopySetupValues(SetupValuesFrom(written), written) == std::nullopt);
                QByteArray text = SettingsFileText(written);
                const QByteArray key = SettingsFileText(TSystemSettings{})
                                           .split('\n')
                                           .at(bound.record - 1)
                                           .split('=')
                                           .first();
                QList<QByteArray> lines = text.split('\n');
                lines[bound.record - 1] = key + '=' + QByteArray::number(qint64(value)) + ";\r";
                TSystemSettings read;
                QCOMPARE(ParseSettings(QString::fromLatin1(lines.join('\n')), "ravik.dsf", read)
                             .has_value(),
                         !inside);
                ++checked;
            }
        }
        QCOMPARE(checked, 12); // automode time, store option, GPIB address
    }

    void defaultResetsExactlyItsKeys()
    {
        QSignalSpy basicSetUp(m_dialog->model(), &SetupModel::basicSetupRequested);
        child<QLineEdit>(&*m_dialog, "EditIPAddress")->setText(QStringLiteral("10.0.0.8"));
        m_station->op.messageAnswers = {mrYes};
        QTest::mouseClick(child<QPushButton>(&*m_dialog, "BtnDefault"), Qt::LeftButton);

        QCOMPARE(m_station->op.asked.size(), 1);
        QCOMPARE(m_station->op.asked.first().text, MessageText(tlSetup, 5));
        QCOMPARE(m_station->op.asked.first().buttons, int(mbYesNo));
        QCOMPARE(basicSetUp.count(), 1);
        QCOMPARE(m_apply->text(), MessageText(tlSetup, 7));

        TSystemSettings read;
        QVERIFY(!ReadSettings(read));
        TSystemSettings expected = changedSettings();
        expected.automodetime = 1000;
        expected.automodetimeUnit = QStringLiteral("mSec.");
        expected.storeflag = 0;
        expected.AutoOpenDatafileFlag = 0;
        expected.InputNumberFlag = 0;
        expected.setDefaultFolders();
        expected.GpibAddress = 6;
        expected.cvdisplay = 0;
        expected.PCIAddress = 888;
        expected.ALCflag = 1;
        expected.Terminalflag = 0;
        expected.Passwordprotect = 0;
        expected.PASSBeep = 0;
        expected.FAILBeep = 0;
        // The IP field's own edit is copied with the other controls.
        expected.LanIPAdresse = QStringLiteral("10.0.0.8");
        QCOMPARE(QString::fromUtf8(SettingsFileText(read)),
                 QString::fromUtf8(SettingsFileText(expected)));

        TGraphSettings graph;
        QVERIFY(!ReadGraphSettings(graph));
        QCOMPARE(graph.GradientStartColor, 0);
        QCOMPARE(graph.AxisTextColor, 16777215);
        QCOMPARE(graph.GradientDirection, 3);
        QCOMPARE(graph.LogLeftAxis, 1);

        QVERIFY(!child<QCheckBox>(&*m_dialog, "CheckPasswordProtect")->isChecked());
        QCOMPARE(child<QSpinBox>(&*m_dialog, "EditAutomodeTime")->value(), 1000);
        QCOMPARE(child<QComboBox>(&*m_dialog, "ComboDirection")->currentIndex(), 3);
        QVERIFY(!child<QSpinBox>(&*m_dialog, "EditNextNumber")->isVisible());
    }

    void defaultThatCannotBeAppliedChangesNothing_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::newRow("field end in the interface") << "ComboInterface" << "x=y";
        QTest::newRow("record end in the IP address") << "EditIPAddress" << "10.0.0.8;";
        QTest::newRow("settings file cannot be written") << "" << "";
    }

    void defaultThatCannotBeAppliedChangesNothing()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QSignalSpy basicSetUp(m_dialog->model(), &SetupModel::basicSetupRequested);
        QWidget *widget = m_dialog->findChild<QWidget *>(field);
        if (auto *box = qobject_cast<QComboBox *>(widget))
            box->setEditText(text);
        else if (auto *edit = qobject_cast<QLineEdit *>(widget))
            edit->setText(text);
        else // a folder in the settings file's place
            QVERIFY(QFile::remove(SettingsFilePath()) && QDir().mkdir(SettingsFilePath()));
        const QByteArray before = readBytes(SettingsFilePath());
        const QByteArray graphBefore = readBytes(GraphSettingsFilePath());
        m_station->op.messageAnswers = {mrYes};
        QTest::mouseClick(child<QPushButton>(&*m_dialog, "BtnDefault"), Qt::LeftButton);

        QCOMPARE(m_station->op.asked.size(), 2);
        QVERIFY(m_station->op.asked.at(1).kind == mkWarning
                || m_station->op.asked.at(1).kind == mkError);
        // Nothing of the defaults reached the record, the graph settings or the files.
        QCOMPARE(SystemSettings().Passwordprotect, 1);
        QCOMPARE(SystemSettings().PCIAddress, 956);
        QCOMPARE(SystemSettings().automodetime, 90000);
        QCOMPARE(GraphSettings().GradientStartColor, 255);
        QCOMPARE(GraphSettings().GradientDirection, 0);
        QCOMPARE(readBytes(SettingsFilePath()), before);
        QCOMPARE(readBytes(GraphSettingsFilePath()), graphBefore);
        QCOMPARE(basicSetUp.count(), 0);
        QVERIFY(child<QCheckBox>(&*m_dialog, "CheckPasswordProtect")->isChecked());
        QCOMPARE(m_apply->text(), MessageText(tlSetup, 4));
    }

    void defaultAnsweredNoChangesNothing()
    {
        const QByteArray before = readBytes(SettingsFilePath());
        m_station->op.messageAnswers = {mrNo};
        QTest::mouseClick(child<QPushButton>(&*m_dialog, "BtnDefault"), Qt::LeftButton);
        QCOMPARE(readBytes(SettingsFilePath()), before);
        QCOMPARE(SystemSettings().PCIAddress, 956);
        QCOMPARE(child<QSpinBox>(&*m_dialog, "EditAutomodeTime")->value(), 1);
    }

    void closeKeepsPasswordFlagAndGraphValues()
    {
        auto *direction = child<QComboBox>(&*m_dialog, "ComboDirection");
        direction->setCurrentIndex(5);
        emit direction->activated(5);
        QCOMPARE(GraphSettings().GradientDirection, 5);
        QCOMPARE(GraphSettings().GradientDirectionName, QStringLiteral("From Top Left"));

        child<QCheckBox>(&*m_dialog, "CheckPasswordProtect")->click();
        QCOMPARE(SystemSettings().Passwordprotect, 0);
        QVERIFY(!child<QPushButton>(&*m_dialog, "BtnChangePassword")->isEnabled());

        child<QLineEdit>(&*m_dialog, "EditZizFiles")->setText(QStringLiteral("/dropped"));
        QTest::mouseClick(m_dialog->findChild<QWidget *>("btclose"), Qt::LeftButton);
        QVERIFY(!m_dialog->isVisible());
        QCOMPARE(SystemSettings().ZIZFiles, QStringLiteral("/srv/ziz"));
        QCOMPARE(SystemSettings().Passwordprotect, 0);
        QCOMPARE(GraphSettings().GradientDirection, 5);
        QVERIFY(m_station->op.asked.isEmpty());
    }

    void changeOpensTheChangePasswordWindow()
    {
        QString opened;
        onNextModal(
            [&opened](QWidget *modal) {
                opened = modal->objectName();
                modal->close();
            },
            &*m_dialog);
        QTest::mouseClick(child<QPushButton>(&*m_dialog, "BtnChangePassword"), Qt::LeftButton);
        QCOMPARE(opened, QStringLiteral("ChangePasswordForm"));
        QVERIFY(m_dialog->isVisible());
    }

    void gradientOffDisablesItsControls()
    {
        auto *visible = child<QCheckBox>(&*m_dialog, "CheckGradientVisible");
        visible->click();
        QCOMPARE(GraphSettings().GradientVisible, 0);
        QVERIFY(!child<QPushButton>(&*m_dialog, "BtnStartColor")->isEnabled());
        QVERIFY(!child<QComboBox>(&*m_dialog, "ComboDirection")->isEnabled());
        visible->click();
        QVERIFY(child<QPushButton>(&*m_dialog, "BtnAxisColor")->isEnabled());
    }

    void colourDialogSetsTheColourAtOnce()
    {
        onNextModal(
            [](QWidget *modal) {
                auto *dialog = qobject_cast<QColorDialog *>(modal);
                QVERIFY(dialog);
                dialog->setCurrentColor(QColor(0x10, 0x20, 0x30));
                dialog->accept();
            },
            &*m_dialog);
        QTest::mouseClick(child<QPushButton>(&*m_dialog, "BtnEndColor"), Qt::LeftButton);
        QCOMPARE(GraphSettings().GradientEndColor, 0x302010);
        QCOMPARE(m_apply->text(), MessageText(tlSetup, 4));
    }

    void browseWritesTheTrimmedFolder()
    {
        onNextModal(
            [](QWidget *modal) {
                auto *name = modal->findChild<QLineEdit *>("EditCurrentDirectory");
                QVERIFY(name);
                name->setText(QStringLiteral("  /srv/adapters \t"));
                QTest::mouseClick(modal->findChild<QPushButton *>("btnOpen"), Qt::LeftButton);
            },
            &*m_dialog);
        QTest::mouseClick(child<QPushButton>(&*m_dialog, "BtnBrowse3"), Qt::LeftButton);
        QCOMPARE(child<QLineEdit>(&*m_dialog, "EditAdapterFiles")->text(),
                 QStringLiteral("/srv/adapters"));
        QCOMPARE(m_apply->text(), MessageText(tlSetup, 4));
    }

    void enterWalksDownTheFolderFields()
    {
        m_dialog->activateWindow();
        child<QTabWidget>(&*m_dialog, "PageControl1")->setCurrentIndex(1);
        auto *first = child<QLineEdit>(&*m_dialog, "EditZizFiles");
        first->setFocus();
        QTest::keyClick(first, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), child<QLineEdit>(&*m_dialog, "EditDataFiles"));
        QVERIFY(m_dialog->isVisible());
        QCOMPARE(m_dialog->findChild<QTabWidget *>()->currentIndex(), 1);
    }

    void tabsShowTheirHeader()
    {
        auto *pages = child<QTabWidget>(&*m_dialog, "PageControl1");
        pages->setCurrentIndex(3);
        QVERIFY(m_dialog->findChild<QWidget *>("PanelHeader")->property("caption").toString()
                == MessageText(tlSetup, 11));
    }

    void inputNumberFieldFollowsTheChoice()
    {
        auto *group = child<RadioGroup>(&*m_dialog, "RadioInputNumber");
        group->button(0)->click();
        QVERIFY(!child<QSpinBox>(&*m_dialog, "EditNextNumber")->isVisible());
        group->button(1)->click();
        QVERIFY(child<QLabel>(&*m_dialog, "LabelNextNumber")->isVisible());
    }

    void missingListFileOffersTheBuiltInList()
    {
        m_dialog->hide();
        QVERIFY(QFile::remove(m_station->path("fd7180/Address.txt")));
        m_dialog->show();
        QCOMPARE(m_station->op.asked.size(), 1);
        QVERIFY(m_station->op.asked.first().text.contains(m_station->path("fd7180/Address.txt")));
        QCOMPARE(child<QComboBox>(&*m_dialog, "ComboAddress")->count(), 11);
        QCOMPARE(child<QComboBox>(&*m_dialog, "ComboAddress")->currentText(), QStringLiteral("9"));
    }

private:
    std::optional<TestStation> m_station;
    std::optional<SetupDialog> m_dialog;
    QPushButton *m_apply = nullptr;
};

QTEST_MAIN(tst_SetupDialog)
#include "tst_setupdialog.moc"
