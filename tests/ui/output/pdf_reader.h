// SPDX-License-Identifier: GPL-3.0-or-later
// Reads a printed listing back from a PDF file with pdftotext: the text of
// each page in layout mode, and the words of each page with their places
// (in points from the paper's top-left corner).
#pragma once

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace velk::test {

inline QString RunPdfToText(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// One entry per page; each page's non-empty lines.
inline std::vector<QStringList> PdfPages(const QString &file)
{
    const QString text = RunPdfToText({QStringLiteral("-layout"), file, QStringLiteral("-")});
    QStringList pages = text.split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();  // after the last page's form feed
    std::vector<QStringList> result;
    for (const QString &page : pages) {
        QStringList lines;
        for (const QString &line : page.split(QLatin1Char('\n')))
            if (!line.trimmed().isEmpty())
                lines << line.trimmed();
        result.push_back(lines);
    }
    return result;
}

struct PdfWord {
    QString text;
    double xMin, yMin, xMax, yMax;
};

// One entry per page, the words line by line from the top, each line from
// the left.
inline std::vector<std::vector<PdfWord>> PdfWords(const QString &file)
{
    const QString html = RunPdfToText({QStringLiteral("-bbox"), file, QStringLiteral("-")});
    static const QRegularExpression pageOrWord(
        QStringLiteral("<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
                       "yMax=\"([\\d.]+)\">([^<]*)</word>"));
    std::vector<std::vector<PdfWord>> pages;
    auto it = pageOrWord.globalMatch(html);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(0).startsWith(QLatin1String("<page"))) {
            pages.emplace_back();
            continue;
        }
        if (pages.empty())
            continue;
        QString text = m.captured(5);
        text.replace(QLatin1String("&amp;"), QLatin1String("&"))
            .replace(QLatin1String("&lt;"), QLatin1String("<"))
            .replace(QLatin1String("&gt;"), QLatin1String(">"))
            .replace(QLatin1String("&quot;"), QLatin1String("\""))
            .replace(QLatin1String("&apos;"), QLatin1String("'"));
        pages.back().push_back({text, m.captured(1).toDouble(), m.captured(2).toDouble(),
                                m.captured(3).toDouble(), m.captured(4).toDouble()});
    }
    for (auto &words : pages) {
        std::stable_sort(words.begin(), words.end(),
                         [](const PdfWord &a, const PdfWord &b) { return a.yMin < b.yMin; });
        // Words less than a point apart in height share a line.
        auto line = words.begin();
        while (line != words.end()) {
            auto end = line;
            while (end != words.end() && end->yMin - line->yMin < 1.0)
                ++end;
            std::stable_sort(line, end,
                             [](const PdfWord &a, const PdfWord &b) { return a.xMin < b.xMin; });
            line = end;
        }
    }
    return pages;
}

} // namespace velk::test
