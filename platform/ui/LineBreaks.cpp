// Paragraphs broken into lines; see LineBreaks.h.
#include "LineBreaks.h"

#include <QTextBoundaryFinder>

#include "LineBreaks_p.h"

namespace {

QString TrimmedRight(const QString& s) {
    qsizetype n = s.size();
    while (n > 0 && s[n - 1].isSpace()) --n;
    return s.left(n);
}

} // namespace

std::vector<QString> BreakIntoQLines(const QString& paragraph, int width,
                                     const std::function<int(const QString&)>& measure) {
    std::vector<QString> lines;
    QString line;
    auto fits = [&](const QString& s) { return measure(TrimmedRight(s)) <= width; };
    auto close = [&] {
        lines.push_back(TrimmedRight(line));
        line.clear();
    };
    // A piece no break may split: on the line when it fits there, else on
    // the next; a piece wider than the whole room is split between its
    // characters (grapheme clusters: a base and its marks, a surrogate
    // pair, stay together).
    auto place = [&](const QString& piece) {
        if (fits(line + piece)) {
            line += piece;
            return;
        }
        if (!line.isEmpty()) close();
        if (fits(piece)) {
            line = piece;
            return;
        }
        QTextBoundaryFinder chars(QTextBoundaryFinder::Grapheme, piece);
        qsizetype from = 0;
        for (qsizetype at = chars.toNextBoundary(); at > 0; at = chars.toNextBoundary()) {
            const QString c = piece.mid(from, at - from);
            from = at;
            if (!line.isEmpty() && !fits(line + c)) close();
            line += c;
        }
    };
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, paragraph);
    qsizetype from = 0;
    for (qsizetype at = breaks.toNextBoundary(); at > 0; at = breaks.toNextBoundary()) {
        const bool forced = at < paragraph.size() && (breaks.boundaryReasons() & QTextBoundaryFinder::MandatoryBreak);
        place(paragraph.mid(from, at - from));
        from = at;
        if (forced) close();
    }
    if (!line.isEmpty() || lines.empty()) close();
    return lines;
}

std::vector<std::string> BreakIntoLines(std::string_view paragraph, int width,
                                        const std::function<int(const std::string&)>& measure) {
    const QString text = QString::fromUtf8(paragraph.data(), qsizetype(paragraph.size()));
    std::vector<std::string> lines;
    for (const QString& l : BreakIntoQLines(text, width, [&](const QString& s) { return measure(s.toStdString()); }))
        lines.push_back(l.toStdString());
    return lines;
}
