#pragma once

#include <QPrintPreviewDialog>

class QPrinter;
class TReportLayout;

// The preview of a printed list: the platform's print preview, printing from it, and a
// "Save as PDF" button that writes the list through the save dialog.
class TReportPreview final : public QPrintPreviewDialog
{
    Q_OBJECT
public:
    // `printer` must outlive the window; its page layout is set from `layout`.
    TReportPreview(const TReportLayout &layout, QPrinter *printer, QWidget *parent = nullptr);

    // Shows the preview of `layout` modally.
    static void show(const TReportLayout &layout, QWidget *parent);

    // "Save as PDF": the save dialog, then the file. Returns the path written, or empty.
    QString saveAsPdf();

private:
    void paint(QPrinter *printer);

    const TReportLayout &m_layout;
};

// Saves `layout` as a PDF file the operator names in the save dialog; a failure is told to
// the operator. Returns the path written, or empty.
QString SaveReportPdf(const TReportLayout &layout);
