#include "testprogram/transformerpage.h"

#include "testprogram/pagebinder.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

using namespace PageControls;

TransformerPage::TransformerPage(TStepEditor &editor, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("TransformerPage"));
    auto *grid = groupGrid(
        this, QStringLiteral("GroupBoxTransformer"), QStringLiteral("Corvane Transformer"));
    QWidget *g = grid->parentWidget();
    int row = 0;
    // A row captioned at its start, its controls from the second column on.
    const auto addRow = [&](const char *label, const QString &text, QList<QWidget *> controls) {
        grid->addWidget(caption(g, QString::fromLatin1(label), text, controls.first()), row, 0);
        for (int i = 0; i < controls.size(); ++i)
            grid->addWidget(controls.at(i), row, i + 1);
        ++row;
    };
    // Column headings, each naming the control below it.
    const auto addHeadings = [&](const QList<std::pair<const char *, QString>> &headings,
                                 const QList<QWidget *> &controls) {
        for (int i = 0; i < headings.size(); ++i) {
            const auto &[label, text] = headings.at(i);
            grid->addWidget(
                caption(g, QString::fromLatin1(label), text, controls.at(i)), row, i + 1);
        }
        ++row;
    };

    m_frequency = list(g, QStringLiteral("TranFrequency"));
    addRow("LabelTranFrequency", QStringLiteral("Frequency :"), {m_frequency});
    addRow(
        "LabelTranLevel", QStringLiteral("Level (A/V) :"), {list(g, QStringLiteral("TranLevel"))});
    addRow("LabelTranArt",
           QStringLiteral("Art :"),
           {list(g, QStringLiteral("tranArt1")), list(g, QStringLiteral("tranArt2"))});
    addRow("LabelTranSpeed", QStringLiteral("Speed :"), {list(g, QStringLiteral("tranSpeed"))});
    addRow("LabelTranPrimWinding",
           QStringLiteral("Primary Winding :"),
           {field(g, QStringLiteral("tranPrimWinding"))});
    // In the order Enter walks them: low limit, high limit, unit.
    const QList<QWidget *> limits = {field(g, QStringLiteral("TranLowLimit")),
                                     field(g, QStringLiteral("TranHighLimit")),
                                     list(g, QStringLiteral("tranLimitUnit"))};
    addHeadings({{"LabelTranLowLimit", QStringLiteral("Low Limit")},
                 {"LabelTranHighLimit", QStringLiteral("High Limit")},
                 {"LabelTranLimitUnit", QStringLiteral("Unit")}},
                limits);
    for (int i = 0; i < limits.size(); ++i)
        grid->addWidget(limits.at(i), row, i + 1);
    ++row;

    const QList<QWidget *> inputs
        = {list(g, QStringLiteral("tranPrimary1"), QStringLiteral("Primary contact (Input)")),
           list(g, QStringLiteral("tranSecondary1"), QStringLiteral("Secondary contact (Input)"))};
    const QString secondaryOutput = QStringLiteral("Secondary contact (Output)");
    const QList<QWidget *> outputs
        = {list(g, QStringLiteral("tranPrimary2"), QStringLiteral("Primary contact (Output)")),
           list(g, QStringLiteral("tranSecondary2"), secondaryOutput)};
    addHeadings({{"LabelTranPrimary", QStringLiteral("Primary")},
                 {"LabelTranSecondary", QStringLiteral("Secondary")}},
                inputs);
    addRow("LabelTranTerminal1", QStringLiteral("High Terminal (I) :"), inputs);
    addRow("LabelTranTerminal2", QStringLiteral("Low Terminal (O) :"), outputs);

    auto *description = new QPlainTextEdit(g);
    description->setObjectName(QStringLiteral("tranDescription"));
    description->setTabChangesFocus(true);
    description->setFixedHeight(description->fontMetrics().lineSpacing() * 4 + 12);
    grid->addWidget(caption(g,
                            QStringLiteral("LabelTranDescription"),
                            QStringLiteral("Description :"),
                            description),
                    row,
                    0);
    grid->addWidget(description, row, 1, 1, 3);
    grid->setColumnStretch(4, 1);

    PageBinder::forEditor(editor, EditorPage::Transformer, this);
}

void TransformerPage::focusFrequency()
{
    m_frequency->setFocus(Qt::OtherFocusReason);
}
