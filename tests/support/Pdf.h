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

} // namespace gravo::test
