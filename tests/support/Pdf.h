#pragma once
#include <QProcess>
#include <QStringList>

namespace gravo::test {

// The text of each page of a PDF, as a reader's copy would show it (pdftotext).
inline QStringList pdfPages(const QString& path, int pages) {
    QStringList out;
    for (int p = 1; p <= pages; ++p) {
        QProcess pdftotext;
        pdftotext.start("pdftotext",
                        {"-layout", "-f", QString::number(p), "-l", QString::number(p), path, "-"});
        pdftotext.waitForFinished(30000);
        out << QString::fromUtf8(pdftotext.readAllStandardOutput());
    }
    return out;
}

// The text of every page, read in one run.
inline QStringList pdfPages(const QString& path) {
    QProcess pdftotext;
    pdftotext.start("pdftotext", {"-layout", path, "-"});
    pdftotext.waitForFinished(120000);
    QStringList pages = QString::fromUtf8(pdftotext.readAllStandardOutput()).split('\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
    return pages;
}

} // namespace gravo::test
