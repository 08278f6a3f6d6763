#include "reports/printstatuswindow.h"

#include "language/controltexts.h"
#include "reports/reportpreview.h"
#include "reports/selectpagewindow.h"
#include "widgets/progresswindow.h"
#include "widgets/stationstyle.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TPrintStatusForm::TPrintStatusForm(TTestProgram &program, ProgressWindow *progress, QWidget *parent)
    : QDialog(parent)
    , m_model(program)
    , m_progress(progress)
{
    setObjectName(QStringLiteral("PrintStatusForm"));
    const auto frame = StationStyle::buildDialogFrame(
        this, HeaderBar::DragRule::LeftButtonOnly, QStringLiteral("Print Status"));
    resize(460, 260);
    m_selectPage = new TSelectPageForm(this);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(10, 8, 10, 10);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("PageControl1"));
    m_tabs->addTab(buildTab(TPrintStatus::ProgramListTab), QStringLiteral("ZIZ File Printout"));
    m_tabs->addTab(buildTab(TPrintStatus::ResultTab),
                   QStringLiteral("Result Printout from Datafile"));
    body->addWidget(m_tabs, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_preview = new QPushButton(QStringLiteral("Preview"), this);
    m_preview->setObjectName(QStringLiteral("BtnPreview"));
    m_close = new QPushButton(QStringLiteral("Close"), this);
    m_close->setObjectName(QStringLiteral("BtnClose"));
    buttons->addWidget(m_preview);
    buttons->addWidget(m_close);
    body->addLayout(buttons);
    frame.root->addLayout(body, 1);

    connect(m_tabs, &QTabWidget::currentChanged, &m_model, &TPrintStatus::selectTab);
    connect(m_browse, &QPushButton::clicked, &m_model, &TPrintStatus::browse);
    connect(m_preview, &QPushButton::clicked, &m_model, &TPrintStatus::preview);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    connect(
        &m_model, &TPrintStatus::fileShown, this, [this](const QString &name, const QString &date) {
            const int tab = m_tabs->currentIndex();
            m_names[tab]->setText(name);
            m_dates[tab]->setText(date);
        });
    connect(&m_model, &TPrintStatus::browseEnabledChanged, m_browse, &QWidget::setEnabled);
    connect(&m_model, &TPrintStatus::previewEnabledChanged, m_preview, &QWidget::setEnabled);
    connect(&m_model, &TPrintStatus::closeEnabledChanged, m_close, &QWidget::setEnabled);

    m_model.showPreview
        = [this](const TReportLayout &layout) { TReportPreview::show(layout, this); };
    m_model.choosePageRange
        = [this](const QStringList &ranges) { return m_selectPage->choose(ranges); };
    m_model.showProgress = [this](const QString &text) {
        if (!m_progress)
            return;
        if (text.isEmpty()) {
            m_progress->hide();
            return;
        }
        m_progress->setText(text);
        m_progress->setPosition(1);
        m_progress->show();
    };
}

QWidget *TPrintStatusForm::buildTab(int tab)
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("TabSheet%1").arg(tab + 1));
    auto *grid = new QGridLayout(page);
    const auto label = [page](const QString &name, const QString &text) {
        auto *l = new QLabel(text, page);
        l->setObjectName(name);
        return l;
    };
    const QString n = QString::number(tab + 1);
    grid->addWidget(label("LabelInfo" + n, QStringLiteral("File informations")), 0, 0, 1, 2);
    grid->addWidget(label("LabelFileName" + n, QStringLiteral("File name :")), 1, 0);
    grid->addWidget(label("LabelModified" + n, QStringLiteral("Last modified :")), 2, 0);
    // The name and date are the file's own: never translated.
    m_names[tab] = label("FileName" + n, QString());
    m_dates[tab] = label("FileDate" + n, QStringLiteral("-"));
    for (QLabel *data : {m_names[tab], m_dates[tab]})
        data->setProperty("controlKind", QString());
    grid->addWidget(m_names[tab], 1, 1);
    grid->addWidget(m_dates[tab], 2, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(3, 1);
    if (tab == TPrintStatus::ResultTab) {
        m_browse = new QPushButton(QStringLiteral("Browse..."), page);
        m_browse->setObjectName(QStringLiteral("BtnBrowse"));
        grid->addWidget(m_browse, 4, 1, Qt::AlignRight);
    }
    return page;
}

void TPrintStatusForm::showReports()
{
    {
        // The first tab is current before the lists are prepared; its change is no event.
        const QSignalBlocker quiet(m_tabs);
        m_tabs->setCurrentIndex(TPrintStatus::ProgramListTab);
    }
    m_model.open();
    exec();
}

void TPrintStatusForm::showEvent(QShowEvent *event)
{
    ApplyControlTexts(this, QStringLiteral("PrintStatus"));
    StationStyle::centreOnMainWindow(this);
    QDialog::showEvent(event);
}

void TPrintStatusForm::done(int result)
{
    // "Close", "X" and Escape: the report store is emptied and closed.
    m_model.close();
    QDialog::done(result);
}
