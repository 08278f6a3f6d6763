/*
 * Wraps Qt's print preview around a TReportLayout. The dialog's paint requests run PaintReport on
 * the preview printer, and an added toolbar action saves the same layout as a PDF through the
 * operator's save dialog.
 */
#include "reports/reportpreview.h"

#include "base/operator.h"
#include "base/stationfolder.h"
#include "reports/reportlayout.h"

#include <QAction>
#include <QPrinter>
#include <QToolBar>

TReportPreview::TReportPreview(const TReportLayout &layout, QPrinter *printer, QWidget *parent)
    : QPrintPreviewDialog(printer, parent)
    , m_layout(layout)
{
    setObjectName(QStringLiteral("ReportPreview"));
    // Set before the preview first paints, so the pages are laid out in the layout's orientation.
    printer->setPageLayout(ReportPageLayout(layout.orientation()));
    connect(this, &QPrintPreviewDialog::paintRequested, this, &TReportPreview::paint);
    if (auto *toolBar = findChild<QToolBar *>()) {
        QAction *save = toolBar->addAction(QStringLiteral("Save as PDF"));
        save->setObjectName(QStringLiteral("SavePdf"));
        connect(save, &QAction::triggered, this, [this] { saveAsPdf(); });
    }
    resize(900, 700);
}

void TReportPreview::show(const TReportLayout &layout, QWidget *parent)
{
    // The printer lives on this stack frame and exec() blocks until the dialog closes, so the
    // printer outlives the preview.
    QPrinter printer(QPrinter::HighResolution);
    TReportPreview preview(layout, &printer, parent);
    preview.exec();
}

void TReportPreview::paint(QPrinter *printer)
{
    PaintReport(*printer, m_layout);
}

QString TReportPreview::saveAsPdf()
{
    return SaveReportPdf(m_layout);
}

QString SaveReportPdf(const TReportLayout &layout)
{
    FileDialogRequest request;
    request.folder = StationFolder::root();
    request.header = QStringLiteral("Save as PDF");
    request.filters = {{QStringLiteral("PDF files (*.pdf)"), QStringLiteral("*.pdf")}};
    request.defaultExtension = QStringLiteral(".pdf");
    const FileDialogAnswer answer = Operator::instance().saveFile(request);
    // A cancelled dialog and a failed write both return an empty path; only the failure shows a
    // message.
    if (!answer.confirmed)
        return {};
    if (const QString problem = WriteReportPdf(answer.path, layout); !problem.isEmpty()) {
        ShowMessageDialog(problem, mkError, mbOk);
        return {};
    }
    return answer.path;
}
