// The floor the second engine's printing to PDF is measured against: the
// same pages of the shared list drawn straight onto a QPdfWriter (A4, a
// heading, eight framed cells a row, the page number), with no report
// engine between.
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QString>

#include <string>

// Draws rows in pages of rowsPerPage into file; returns the pages drawn.
int BarePdfList(const std::string& file, int rows, int rowsPerPage) {
    QPdfWriter pdf(QString::fromStdString(file));
    pdf.setResolution(600);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter p(&pdf);
    // Engine pixels (91.6 an inch) to the writer's 600 dots an inch.
    const double k = 600 / 91.6256157635468;
    p.scale(k, k);
    QFont font("Arial");
    font.setPixelSize(13);
    p.setFont(font);
    p.setPen(QPen(Qt::black, 1));
    int pages = 0;
    for (int first = 0; first < rows; first += rowsPerPage) {
        if (pages++) pdf.newPage();
        p.drawText(QPointF(20, 36), QStringLiteral("书名"));
        int y = 60;
        for (int i = first; i < rows && i < first + rowsPerPage; ++i, y += 20)
            for (int c = 0; c < 8; ++c) {
                p.drawRect(QRectF(18 + c * 85, y, 85, 20));
                const QString t = c % 2 ? QString::number(10.5 + i % 7, 'f', 2) : QStringLiteral("图书%1").arg(i);
                p.drawText(QPointF(20 + c * 85, y + 15), t);
            }
        p.drawText(QPointF(20, 1040), QStringLiteral("第 %1 页").arg(pages));
    }
    p.end();
    return pages;
}
