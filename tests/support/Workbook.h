/*
 * Reads an xlsx file back with the external unzip tool and parses each part with QXmlStreamReader
 * into sheet names and per-sheet cells. The constructor reads shared strings, then number formats
 * and the style list, then sheet names, then each sheet, since cells refer to strings and styles
 * by index.
 */
#pragma once
#include <QList>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

namespace gravo::test {

// A member of a zip file, read with the unzip tool.
inline QByteArray unzipped(const QString& file, const QString& member) {
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, member});
    // Waits up to 30 seconds and returns whatever standard output holds by then.
    p.waitForFinished(30000);
    return p.readAllStandardOutput();
}

struct Cell {
    QString type;   // s shared string, n number (the default), …
    QString value;  // the string itself for shared strings
    QString format; // the number format's code ("" for the general one)
};

// A workbook read back from its XML parts, as a spreadsheet program reads it.
struct Workbook {
    QStringList sheets;
    QList<QMap<QString, Cell>> cells; // per sheet, by reference ("A1")
    QList<QByteArray> xml;            // per sheet

    explicit Workbook(const QString& path) {
        QStringList shared;
        QXmlStreamReader ss(unzipped(path, "xl/sharedStrings.xml"));
        while (!ss.atEnd())
            if (ss.readNext() == QXmlStreamReader::StartElement && ss.name() == u"t")
                shared << ss.readElementText();
        // Ids 14 and 22 are built-in formats a workbook may use without a numFmt element; numFmt
        // entries add to or override them.
        QMap<int, QString> formats{{14, "m/d/yyyy"}, {22, "m/d/yyyy h:mm"}};
        QList<int> styles;
        QXmlStreamReader st(unzipped(path, "xl/styles.xml"));
        bool inXfs = false;
        // inXfs is set on the cellXfs start element and cleared on its end, so only xf entries
        // inside cellXfs are listed, in order, and the list index is a cell's s value.
        while (!st.atEnd()) {
            st.readNext();
            const auto a = st.attributes();
            if (st.isStartElement() && st.name() == u"numFmt")
                formats[a.value("numFmtId").toInt()] = a.value("formatCode").toString();
            else if (st.name() == u"cellXfs")
                inXfs = st.isStartElement();
            else if (inXfs && st.isStartElement() && st.name() == u"xf")
                styles << a.value("numFmtId").toInt();
        }
        QXmlStreamReader wb(unzipped(path, "xl/workbook.xml"));
        while (!wb.atEnd())
            if (wb.readNext() == QXmlStreamReader::StartElement && wb.name() == u"sheet")
                sheets << wb.attributes().value("name").toString();
        // Sheet i is read from sheet{i+1}.xml, taking the workbook's order as the file numbering.
        for (int i = 0; i < sheets.size(); ++i) {
            xml << unzipped(path, QString("xl/worksheets/sheet%1.xml").arg(i + 1));
            QMap<QString, Cell> sheet;
            QXmlStreamReader x(xml.last());
            QString ref;
            while (!x.atEnd()) {
                x.readNext();
                if (x.isStartElement() && x.name() == u"c") {
                    const auto a = x.attributes();
                    ref = a.value("r").toString();
                    // With no t the type is "n". A missing s reads as 0, an index past the list
                    // gives 0 too, and a format id not in the map gives "".
                    sheet[ref] = {a.hasAttribute("t") ? a.value("t").toString() : "n",
                                  {},
                                  formats.value(styles.value(a.value("s").toInt()))};
                } else if (x.isStartElement() && x.name() == u"v") {
                    const QString v = x.readElementText();
                    // A v element follows its c, so ref names the current cell; a shared-string
                    // cell's value is the string at that index.
                    sheet[ref].value = sheet[ref].type == "s" ? shared.value(v.toInt()) : v;
                }
            }
            cells << sheet;
        }
    }
};

} // namespace gravo::test
