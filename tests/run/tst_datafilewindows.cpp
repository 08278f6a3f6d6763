#include "runharness.h"

#include "language/controltexts.h"
#include "run/dataconfirmwindow.h"
#include "run/datafilewindows.h"
#include "run/datainfowindow.h"
#include "tests/app/modaldriver.h"
#include "widgets/inputnumberwindow.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <optional>

namespace {

const QByteArray otherProgramFile = "START;Dec 01, 2024;08:00:00 AM;Other.ziz;\r\n"
                                    "COMPONENT;Old;\r\nORDER;;\r\nBUILD DESCRIPTION;;\r\n"
                                    "SIZE;;\r\nS1;Normal;1 KHz;\r\n\r\n"
                                    "Q40;1.0;mH;PASS;\r\nQ41;3.0;mH;FAIL;\r\n";

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

FileDialogAnswer chosen(const QString &path)
{
    FileDialogAnswer answer;
    answer.confirmed = true;
    answer.path = path;
    return answer;
}

const char *const fieldNames[] = {"EditComponent", "EditOrder", "EditBuild", "EditSize"};

} // namespace

class TestDataFileWindows : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void informationWindowStartsEmptyAndEnterMovesOn_data();
    void informationWindowStartsEmptyAndEnterMovesOn();
    void informationWindowReportsCancelWithWhatItsFieldsHold();
    void confirmationWindowClosesOnlyThroughItsButtons_data();
    void confirmationWindowClosesOnlyThroughItsButtons();
    void overwriteThenCancelInTheWindowsKeepsTheFile();
    void continuedFileProposesTheNumberAfterItsLastPiece();
    void everyCaptionHasAControlText();

private:
    RunHarness &h() { return *m_h; }

    std::optional<RunHarness> m_h;
    std::optional<QWidget> m_main;
    std::optional<DataFileWindows> m_windows;
};

void TestDataFileWindows::init()
{
    m_h.emplace();
    QVERIFY(h().isReady());
    LoadControlTexts();
    m_main.emplace();
    m_windows.emplace(&*m_main);
    h().store().setDialogs(&*m_windows);
    setInductorStep(h().program(), 1);
    h().useProgram(1);
}

void TestDataFileWindows::cleanup()
{
    m_windows.reset();
    m_main.reset();
    m_h.reset();
}

void TestDataFileWindows::informationWindowStartsEmptyAndEnterMovesOn_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Space on Ok") << int(Qt::Key_Space) << int(Qt::NoModifier);
    QTest::newRow("Enter on Ok") << int(Qt::Key_Return) << int(Qt::NoModifier);
    QTest::newRow("keypad Enter on Ok") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
}

void TestDataFileWindows::informationWindowStartsEmptyAndEnterMovesOn()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    TDataInfoForm *window = m_windows->informationWindow();
    control<QLineEdit>(window, "EditOrder")->setText(QStringLiteral("left over"));
    QStringList focusPath;
    whenModal([&](QWidget *modal) {
        QCOMPARE(modal, window);
        for (const char *name : fieldNames)
            QCOMPARE(control<QLineEdit>(modal, name)->text(), QString());
        const QStringList typed{"Choke", "A-17", "3 layers", "EE25"};
        for (int i = 0; i < 4; ++i) {
            QWidget *focused = modal->focusWidget();
            focusPath << (focused ? focused->objectName() : QString());
            QTest::keyClicks(focused, typed.at(i));
            QTest::keyClick(focused, Qt::Key_Return);
        }
        // Each caption keeps a gap to its field and shows its whole text.
        for (const QByteArray name : {"Component", "Order", "Build", "Size"}) {
            const QLabel *label = control<QLabel>(modal, ("Label" + name).constData());
            const QWidget *field = control<QLineEdit>(modal, ("Edit" + name).constData());
            QVERIFY2(label->geometry().right() + 6 < field->geometry().left(), name.constData());
            QVERIFY2(label->width() >= label->minimumSizeHint().width(), name.constData());
        }
        QWidget *focused = modal->focusWidget();
        focusPath << (focused ? focused->objectName() : QString());
        QTest::keyClick(focused, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    });

    TDataFileInfo info;
    QVERIFY(m_windows->askInformation(info));

    QCOMPARE(focusPath,
             QStringList({"EditComponent", "EditOrder", "EditBuild", "EditSize", "BtnOk"}));
    QCOMPARE(info.component, QStringLiteral("Choke"));
    QCOMPARE(info.order, QStringLiteral("A-17"));
    QCOMPARE(info.buildDescription, QStringLiteral("3 layers"));
    QCOMPARE(info.size, QStringLiteral("EE25"));
}

void TestDataFileWindows::informationWindowReportsCancelWithWhatItsFieldsHold()
{
    whenModal([](QWidget *modal) {
        control<QLineEdit>(modal, "EditSize")->setText(QStringLiteral("EE25"));
        control<QPushButton>(modal, "BtnCancel")->click();
    });

    TDataFileInfo info;
    QVERIFY(!m_windows->askInformation(info));
    QCOMPARE(info.size, QStringLiteral("EE25"));
    QCOMPARE(info.component, QString());
}

void TestDataFileWindows::confirmationWindowClosesOnlyThroughItsButtons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("action");
    QTest::newRow("Overwrite") << "BtnOverwrite" << int(DataFileDialogs::Overwrite);
    QTest::newRow("Append") << "BtnAppend" << int(DataFileDialogs::Append);
}

void TestDataFileWindows::confirmationWindowClosesOnlyThroughItsButtons()
{
    QFETCH(QString, button);
    QFETCH(int, action);
    bool stayedOpen = false;
    QString text;
    whenModal([&](QWidget *modal) {
        text = control<QLabel>(modal, "LabelPath")->text();
        QTest::keyClick(modal, Qt::Key_Escape);
        modal->close();
        stayedOpen = modal->isVisible();
        modal->findChild<QPushButton *>(button)->click();
    });

    const int chosenAction = m_windows->askExistingFile(QStringLiteral("/data/lot7.csv"));

    QVERIFY(stayedOpen);
    QCOMPARE(text, QStringLiteral("/data/lot7.csv already exists."));
    QCOMPARE(chosenAction, action);
}

void TestDataFileWindows::overwriteThenCancelInTheWindowsKeepsTheFile()
{
    const QString path = h().dataPath(QStringLiteral("Apgdata/other.csv"));
    QVERIFY(writeFile(path, otherProgramFile));
    h().op().fileAnswers = {chosen(path)};
    whenModal([](QWidget *confirm) {
        control<QPushButton>(confirm, "BtnOverwrite")->click();
        whenModal([](QWidget *info) { control<QPushButton>(info, "BtnCancel")->click(); });
    });

    h().store().StoreDataCommand();

    QVERIFY(!h().store().isOn());
    QCOMPARE(readFile(path), otherProgramFile);
}

void TestDataFileWindows::continuedFileProposesTheNumberAfterItsLastPiece()
{
    const QString path = h().dataPath(QStringLiteral("Apgdata/other.csv"));
    QVERIFY(writeFile(path, otherProgramFile));
    h().op().fileAnswers = {chosen(path)};
    whenModal([](QWidget *confirm) { control<QPushButton>(confirm, "BtnAppend")->click(); });
    h().store().StoreDataCommand();
    QVERIFY(h().store().isOn());

    TInputNumberForm numberWindow(&*m_main);
    numberWindow.setPieceNumber(h().core.state.pieceNumber);
    QString proposed;
    whenModal([&](QWidget *modal) {
        proposed = control<QLineEdit>(modal, "EditNumber")->text();
        modal->close();
    });
    numberWindow.exec();

    QCOMPARE(proposed, QStringLiteral("42"));
}

void TestDataFileWindows::everyCaptionHasAControlText()
{
    QCOMPARE(MissingControlTexts(m_windows->informationWindow(), QStringLiteral("DataInfo")),
             QStringList());
}

QTEST_MAIN(TestDataFileWindows)
#include "tst_datafilewindows.moc"
