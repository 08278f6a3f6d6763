#include "run/resultgrid.h"
#include "run/resultgridwidget.h"

#include <QScrollBar>
#include <QTest>

// The result grid's columns on screens of any width.
class TestResultGridWidget : public QObject
{
    Q_OBJECT
private slots:
    void descriptionTakesTheFreeWidth_data();
    void descriptionTakesTheFreeWidth();
};

void TestResultGridWidget::descriptionTakesTheFreeWidth_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("scrolls");
    // The program's widths and the lines between them take 683 px.
    QTest::newRow("wide sheet") << 1400 << false;
    QTest::newRow("just wide enough") << 683 << false;
    QTest::newRow("narrow sheet") << 500 << true;
}

void TestResultGridWidget::descriptionTakesTheFreeWidth()
{
    QFETCH(int, width);
    QFETCH(bool, scrolls);
    TResultGrid grid;
    grid.setScrollBarsVisible(false);
    ResultGridWidget widget(grid);
    widget.resize(width, 400);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    QCOMPARE(widget.viewport()->width(), width);

    const QList<int> specified = TResultGrid::columnWidths();
    const int description = TResultGrid::DescriptionColumn;
    for (int column = 0; column < TResultGrid::ColumnCount; ++column) {
        const int shown = widget.cellRect(1, column).width();
        if (column == description)
            QVERIFY(shown >= specified[column]);
        else
            QCOMPARE(shown, specified[column]);
    }
    const int right = widget.cellRect(1, TResultGrid::ColumnCount - 1).right() + 1
                      + TResultGrid::GridLineWidth;
    if (scrolls) {
        QCOMPARE(widget.cellRect(1, description).width(), specified[description]);
        QVERIFY(widget.horizontalScrollBar()->maximum() > 0);
    } else {
        // No empty band right of the grid: the description has it.
        QCOMPARE(right, width);
        QCOMPARE(widget.horizontalScrollBar()->maximum(), 0);
    }
}

QTEST_MAIN(TestResultGridWidget)
#include "tst_resultgridwidget.moc"
