/*
 * Turns a report's rendered HTML parts into A4 pages and writes them out as PDF, HTML, CSV, a
 * workbook or a saved JSON report. A PreparedReport holds either finished parts or a render
 * function, and parts() calls that function once on first use. measure() then checks every part
 * for tag nesting and for pictures outside the Image folder, and sizes the header and footer.
 * pages() builds a BodyLayout in the room that is left. paintPage lays out pages up to the one
 * asked for and draws the header, body and footer with each page's numbers. The lazy state sits in
 * mutable members, which const methods fill in the order parts, measure, pages.
 */
#include "reports/PreparedReport.h"

#include "reports/BodyBlocks.h"
#include "reports/BodyPages.h"
#include "reports/PagePart.h"
#include "reports/TablePages.h"
#include "reports/XlsxExport.h"
#include "syslib/AtomicFile.h"
#include "syslib/Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextDocument>

#include <limits>

namespace gravo::reports {

namespace {
// Page size and spacing in 1/96 inch: the A4 width and height, the margin on every side, and the
// gap between the header or footer and the body. On a portrait page the body is 793.7 − 2·38 =
// 717.7 wide.
constexpr double A4W = 793.7, A4H = 1122.5, Margin = 38.0, Gap = 6.0;
// Written as the "version" field of a saved report.
constexpr int FormatVersion = 1;

// Tables draw their borders cell by cell: collapsed borders cost the text layout
// several times the drawing of the whole page.
const char* const BaseCss =
    "body { font-family: 'DejaVu Sans', 'Noto Sans CJK TC', sans-serif; font-size: 9pt; }"
    "table { border-style: solid; }"
    "th { background: #dde6f0; }";

// One transparent 1×1 image, made on the first call and shared after that. It is returned for
// every picture that cannot be read, so the layout always has an image to place.
const QImage& noPicture() {
    static const QImage none = [] {
        QImage i(1, 1, QImage::Format_ARGB32);
        i.fill(Qt::transparent);
        return i;
    }();
    return none;
}

// A text document that gets its pictures only through reportImageFile, so an image is read only
// from a file inside the given Image folder.
class ReportDocument : public QTextDocument {
public:
    explicit ReportDocument(QString imageDir) : imageDir_(std::move(imageDir)) {
        // The default font carries both families of reportFont, so glyphs missing from the first
        // face are looked up in the second.
        setDefaultFont(reportFont());
    }

protected:
    // Other resource kinds get an empty QVariant. An image is read from the resolved file; a
    // refused name or an unreadable file yields the blank picture.
    QVariant loadResource(int type, const QUrl& name) override {
        if (type != QTextDocument::ImageResource) return QVariant();
        const QString file = reportImageFile(imageDir_, name);
        const QImage image = file.isEmpty() ? QImage() : QImageReader(file).read();
        // Never nothing: given no image, the text layout would read the name as a
        // path itself, wherever it points.
        return image.isNull() ? QVariant(noPicture()) : QVariant(image);
    }

private:
    // When this is empty, reportImageFile refuses every name, so no picture is ever read.
    QString imageDir_;
};

// The document has the shared base style, no document margin and a fixed text width, so its size()
// is exactly the height its content needs. The style sheet is set before setHtml so that it
// applies to the HTML being read.
std::unique_ptr<QTextDocument> makeDocument(const QString& html, double width,
                                            const QString& imageDir) {
    std::unique_ptr<QTextDocument> d = std::make_unique<ReportDocument>(imageDir);
    d->setDefaultStyleSheet(QString::fromLatin1(BaseCss));
    d->setDocumentMargin(0);
    d->setHtml(html);
    d->setTextWidth(width);
    return d;
}

// Replaces every page-number and page-count marker. The count is taken as a string so that a count
// not yet known can show as "…".
QString pageNumbersFilled(QString html, int page, const QString& count) {
    html.replace(QString::fromLatin1(PageNumberMarker), QString::number(page));
    html.replace(QString::fromLatin1(PageCountMarker), count);
    return html;
}

// Both numbers known; measure uses 9999 for each to get the widest the parts can be.
QString pageNumbersFilled(const QString& html, int page, int count) {
    return pageNumbersFilled(html, page, QString::number(count));
}
} // namespace

// Qt's rich text takes only the first family of a style sheet's list; the faces
// of the default font are each asked in turn for a glyph. Chinese text is set in
// the Traditional face (the system's fallback would take the Japanese one, whose
// glyphs and baseline differ).
QFont reportFont() {
    // 9 points, matching the font-size of the base style sheet.
    QFont f;
    f.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans CJK TC")});
    f.setPointSizeF(9);
    return f;
}

// Only names with no scheme or with file: are considered. The name is resolved against the folder
// (an absolute path stays as it is), and both are made canonical, so a symbolic link or ".." that
// leads outside is refused: the real path must start with the folder's real path plus a slash.
// Example: imageDir /r/img and src logo.png give /r/img/logo.png when that file exists and is no
// larger than 32 MiB.
QString reportImageFile(const QString& imageDir, const QUrl& src) {
    // 32 MiB = 33554432 bytes; any larger file is refused.
    constexpr qint64 MaxImageBytes = 32 * 1024 * 1024;
    if (imageDir.isEmpty() || (!src.scheme().isEmpty() && src.scheme() != QLatin1String("file")))
        return QString();
    const QDir dir(imageDir);
    const QFileInfo file(dir.absoluteFilePath(src.isLocalFile() ? src.toLocalFile() : src.path()));
    // The trailing slash keeps a sibling folder such as /r/img2 from passing as inside /r/img.
    const QString root = dir.canonicalPath() + QLatin1Char('/');
    // canonicalPath is empty when the folder does not exist, so then every name is refused.
    if (dir.canonicalPath().isEmpty() || !file.isFile() ||
        !file.canonicalFilePath().startsWith(root) || file.size() > MaxImageBytes)
        return QString();
    return file.canonicalFilePath();
}

QString pictureOutsideImages(const QString& imageDir, const QString& html) {
    // Every way the HTML reader takes a picture: <img src>, a background attribute,
    // and url() in a style; inside a tag only, so that a text that reads "src=" is
    // no picture.
    // Each way below names one of these words: most blocks of rows hold none.
    bool named = false;
    // Only a few words are searched for at first. HTML that names none of them cannot hold a
    // picture, and the regular expression is never run on it.
    for (const char* word : {"src", "background", "url"})
        named = named || holdsWordInAnyCase(html, word);
    if (!named) return QString();
    // Captures a double-quoted, single-quoted or bare value after src= or background= (groups
    // 1–3), or the content of url(…) in the same three forms (groups 4–6). It is static, so it is
    // compiled once.
    static const QRegularExpression picture(
        QStringLiteral("\\b(?:src|background)\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s>]+))|url\\("
                       "\\s*(?:\"([^\"]*)\"|'([^']*)'|([^)]*))\\)"),
        QRegularExpression::CaseInsensitiveOption);
    for (auto it = picture.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const qsizetype at = m.capturedStart();
        // A match counts only when the last '<' before it comes after the last '>', that is,
        // inside an open tag. When no '<' comes before it, the index is −1 and the match is
        // skipped.
        if (html.lastIndexOf(QLatin1Char('<'), at) <= html.lastIndexOf(QLatin1Char('>'), at))
            continue;
        QString name;
        // Only one alternative matches, so the first non-empty group is the value. An empty quoted
        // value leaves name empty, and it is skipped below.
        for (int i = 1; i <= 6 && name.isEmpty(); ++i)
            name = m.captured(i);
        // Entities in the value are decoded before it is read as a URL.
        name = decodeEntities(name).trimmed();
        if (name.isEmpty() || !reportImageFile(imageDir, QUrl(name)).isEmpty()) continue;
        // A picture of the folder that is not there yet shows as none.
        const QUrl url(name);
        // Only a name with no scheme can be a missing picture of the folder. It passes when, after
        // cleaning, it stays inside the folder, names nothing, and is not a dangling link.
        if (!imageDir.isEmpty() && url.scheme().isEmpty()) {
            const QString path = QDir::cleanPath(QDir(imageDir).absoluteFilePath(url.path()));
            if (path.startsWith(QDir::cleanPath(QDir(imageDir).absolutePath()) +
                                QLatin1Char('/')) &&
                !QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
                continue;
        }
        // The first refused name is returned; later ones are not looked at.
        return name;
    }
    return QString();
}

// These are defined here rather than in the header because destroying and moving the unique_ptr
// members needs BodyLayout and PagePart to be complete types.
PreparedReport::PreparedReport() = default;
PreparedReport::~PreparedReport() = default;
PreparedReport::PreparedReport(PreparedReport&&) noexcept = default;
PreparedReport& PreparedReport::operator=(PreparedReport&&) noexcept = default;

PreparedReport::PreparedReport(const RenderedReport& parts, bool landscape, DataSet main,
                               QString title, QString groupBy)
    : parts_(parts), landscape_(landscape), main_(std::move(main)), title_(std::move(title)),
      groupBy_(std::move(groupBy)) {
    ready_ = true;
    measure(); // a report read from a file is checked when it is read
}

// Nothing is rendered or checked here. parts() calls render on first need, and measure() checks
// the result then.
PreparedReport::PreparedReport(std::function<RenderedReport()> render, bool landscape, DataSet main,
                               QString title, QString groupBy)
    : render_(std::move(render)), landscape_(landscape), main_(std::move(main)),
      title_(std::move(title)), groupBy_(std::move(groupBy)), ready_(true) {}

// The render function runs once and is then dropped, so later calls return the stored parts. If
// render throws, render_ stays set and the next call tries again.
const RenderedReport& PreparedReport::parts() const {
    if (render_) {
        parts_ = render_();
        render_ = nullptr;
    }
    return parts_;
}

// parts() runs first, so a lazy report is rendered before parts_ is read. A body in blocks is
// joined into one string.
QString PreparedReport::bodyHtml() const {
    return parts().blocks ? parts_.blocks->whole() : parts_.body;
}

void PreparedReport::renderNow() const {
    // An empty report has nothing to render.
    if (!ready_) return;
    measure();
    // A body in blocks is read, and so checked, when its pages are measured.
    if (parts_.blocks) pages();
}

QSizeF PreparedReport::pageSize() const {
    // Landscape swaps the sides: 1122.5 wide by 793.7 high.
    return landscape_ ? QSizeF(A4H, A4W) : QSizeF(A4W, A4H);
}

void PreparedReport::measure() const {
    // measured_ is set only at the end, so a check that throws leaves it false, and the next call
    // checks again.
    if (measured_) return;
    parts();
    // A prepared report read from a file is checked as a template is; a body in
    // blocks block by block, as it is read.
    auto check = [title = title_, dir = parts_.imageDir](const QString& part, int& depth) {
        if (const QString why = htmlNestingProblem(part, depth); !why.isEmpty())
            throw Error(QStringLiteral("Report %1: %2").arg(title, why));
        if (const QString name = pictureOutsideImages(dir, part); !name.isEmpty())
            throw Error(QStringLiteral(
                            "Report %1: the picture %2 is not a file of the Image folder; pictures "
                            "are read from there only")
                            .arg(title, name));
    };
    for (const QString* part : {&parts_.header, &parts_.body, &parts_.footer}) {
        // Each of the three parts gets its own depth counter, starting at zero.
        int depth = 0;
        check(*part, depth);
    }
    // A body in blocks gets the same check on each block as the block is read. The counter lives
    // in the mutable lambda and is carried from block to block, so a tag opened in one block may
    // close in a later one.
    if (parts_.blocks)
        parts_.blocks->addCheck(
            [check, depth = 0](const QString& block) mutable { check(block, depth); });
    const double width = pageSize().width() - 2 * Margin;
    // Measured with the widest page numbers the report can show.
    headerHeight_ =
        makeDocument(pageNumbersFilled(parts_.header, 9999, 9999), width, parts_.imageDir)
            ->size()
            .height();
    footerHeight_ =
        makeDocument(pageNumbersFilled(parts_.footer, 9999, 9999), width, parts_.imageDir)
            ->size()
            .height();
    // Worked example: a portrait page leaves 1122.5 − 76 − 12 = 1034.5 for the header, footer and
    // body. If the header and footer together exceed 934.5, the body gets less than 100 and
    // preparing fails.
    if (pageSize().height() - 2 * Margin - headerHeight_ - footerHeight_ - 2 * Gap < 100)
        throw Error(QStringLiteral("The page header and footer of %1 leave no room for the body")
                        .arg(title_));
    measured_ = true;
}

BodyLayout& PreparedReport::pages() const {
    // Built once. TablePages::make is tried first; when it returns null, BodyPages lays out the
    // whole body HTML.
    if (!pages_) {
        measure();
        const QSizeF page = pageSize();
        const double width = page.width() - 2 * Margin;
        // Body room is the page height less both margins, the header, the footer and the two gaps.
        const double height = page.height() - 2 * Margin - headerHeight_ - footerHeight_ - 2 * Gap;
        DocumentMaker make = [width, dir = parts_.imageDir](const QString& html) {
            return makeDocument(html, width, dir);
        };
        // Tables of text are drawn row by row; anything else the text layout draws.
        const QSizeF room(width, height);
        if (parts_.blocks)
            pages_ = TablePages::make(parts_.blocks, room, make);
        else
            pages_ = TablePages::make(parts_.body, room, make);
        if (!pages_) pages_ = std::make_unique<BodyPages>(bodyHtml(), room, make);
    }
    return *pages_;
}

int PreparedReport::pageCount() const {
    // An empty report has no pages; otherwise every page still missing is laid out before
    // counting.
    if (!ready_) return 0;
    pages().layOut(std::numeric_limits<int>::max());
    return pages().count();
}

bool PreparedReport::layOutPages(int more) const {
    // An empty report counts as fully laid out.
    return !ready_ || pages().layOut(more);
}

int PreparedReport::pagesLaidOut() const {
    return ready_ ? pages().count() : 0;
}

QString PreparedReport::pageHtml(const QString& part, int page) const {
    // The page number is 1-based in the text, and the count shows as "…" until layout is done.
    return pageNumbersFilled(
        part, page + 1, pages().done() ? QString::number(pages().count()) : QStringLiteral("…"));
}

void PreparedReport::paintPage(QPainter& p, int page) const {
    if (!ready_) return;
    // Pages are laid out one at a time until the asked page exists or layout ends. A page that is
    // negative or past the end draws nothing.
    while (pages().count() <= page && !pages().done())
        pages().layOut(1);
    if (page < 0 || page >= pages().count()) return;
    const QSizeF size = pageSize();
    // The header and footer are made once, with PagePart's own marks in place of the markers. draw
    // then writes each page's number and count into them.
    if (!header_) {
        const double width = size.width() - 2 * Margin;
        auto part = [&](QString html) {
            html.replace(QString::fromLatin1(PageNumberMarker), PagePart::numberMark());
            html.replace(QString::fromLatin1(PageCountMarker), PagePart::countMark());
            return std::make_unique<PagePart>(makeDocument(html, width, parts_.imageDir));
        };
        header_ = part(parts_.header);
        footer_ = part(parts_.footer);
    }
    p.save();
    // Fills the whole page white under the parts.
    p.fillRect(QRectF(QPointF(0, 0), size), Qt::white);
    p.translate(Margin, Margin);
    const QString number = QString::number(page + 1);
    const QString count = pages().done() ? QString::number(pages().count()) : QStringLiteral("…");
    header_->draw(p, number, count);
    p.save();
    // The body starts below the measured header height plus one gap. The inner save keeps this
    // offset from reaching the footer.
    p.translate(0, headerHeight_ + Gap);
    pages().draw(p, page);
    p.restore();
    // The footer sits against the bottom margin. On a portrait page it starts 1122.5 − 76 −
    // footerHeight below the top margin.
    p.translate(0, size.height() - 2 * Margin - footerHeight_);
    footer_->draw(p, number, count);
    p.restore();
}

// Written whole or not at all, and checked to the last byte: a full disk or a
// kill must not leave a part of a report, or have cost the earlier file.
static void writeText(const QString& path, const QByteArray& data) {
    AtomicFile::write(path, data);
}

namespace {
// What the PDF writer writes, passed on to the file a large piece at a time. The
// writer does not report a failed write: the spool keeps it, and the file's
// commit fails on it.
class Spool : public QIODevice {
public:
    // Opened write-only at once, so the PDF writer can write to it straight away.
    explicit Spool(QIODevice& to) : to_(to) { open(QIODevice::WriteOnly); }
    // Any bytes still held are passed on when the spool goes away.
    ~Spool() override { drain(); }
    // Once a write comes up short, ok_ stays false and later data is thrown away. The return value
    // tells whether every write so far went through whole.
    bool drain() {
        if (!buffer_.isEmpty() && ok_) ok_ = to_.write(buffer_) == buffer_.size();
        buffer_.clear();
        return ok_;
    }

protected:
    // Reading is not supported.
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        buffer_.append(data, size);
        // Data goes on to the file in pieces of at least 256 KiB.
        if (buffer_.size() >= 256 * 1024) drain();
        // Returns −1 to the writer once any write has failed.
        return ok_ ? size : -1;
    }

private:
    QIODevice& to_;
    QByteArray buffer_;
    bool ok_ = true;
};
} // namespace

void PreparedReport::exportPdf(const QString& path) const {
    const int pages = pageCount(); // laid out before the file is begun
    // Written to the file as it is made, not held in memory: a long report's PDF
    // is tens of megabytes.
    AtomicFile file(path);
    {
        // The spool and the writer live in this block, so all their bytes are passed on before
        // commit. An error thrown inside leaves the file uncommitted.
        Spool spool(file.device());
        QPdfWriter w(&spool);
        // At 96 dots per inch, painter units match the 1/96-inch page units used by paintPage.
        w.setResolution(96);
        w.setPageSize(QPageSize(QPageSize::A4));
        w.setPageOrientation(landscape_ ? QPageLayout::Landscape : QPageLayout::Portrait);
        w.setPageMargins(QMarginsF(0, 0, 0, 0));
        w.setTitle(title_);
        w.setCreator(QStringLiteral("GRAVO time attendance"));
        QPainter p;
        if (!p.begin(&w)) throw Error(QStringLiteral("Cannot write %1").arg(path));
        for (int i = 0; i < pages; ++i) {
            // Each page after the first begins a new PDF page.
            if (i > 0) w.newPage();
            paintPage(p, i);
        }
        if (!p.end()) throw Error(QStringLiteral("Cannot write %1").arg(path));
        // A short write to the file is reported with the device's error text.
        if (!spool.drain()) cannotWrite(path, file.device().errorString());
    }
    file.commit();
}

void PreparedReport::exportHtml(const QString& path) const {
    // A single page: the header and footer appear once as page 1 of 1, around the whole body, with
    // the base style inlined.
    const QString html =
        QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>%1</title>"
                       "<style>%2</style></head><body>\n<div class=\"page-header\">%3</div>\n%4\n"
                       "<div class=\"page-footer\">%5</div>\n</body></html>\n")
            .arg(title_.toHtmlEscaped(), QString::fromLatin1(BaseCss),
                 pageNumbersFilled(parts().header, 1, 1), bodyHtml(),
                 pageNumbersFilled(parts().footer, 1, 1));
    writeText(path, html.toUtf8());
}

qsizetype PreparedReport::rowCount() const {
    // Counted once and kept; −1 means not counted yet.
    if (rowCount_ < 0) rowCount_ = main_.rowCount();
    return rowCount_;
}

void PreparedReport::exportCsv(const QString& path) const {
    writeText(path, main_.csv().toUtf8());
}

void PreparedReport::exportXlsx(const QString& path) const {
    // A data set with a source is passed through held(). The sheet name falls back to the data
    // set's name when the title is empty.
    reports::exportXlsx(main_.source ? main_.held() : main_, groupBy_,
                        title_.isEmpty() ? main_.name : title_, path);
}

void PreparedReport::exportByExtension(const QString& path) const {
    // The extension is compared in lower case, so .PDF writes a PDF. Any other extension, or none
    // at all, saves the JSON report.
    const QString ext = QFileInfo(path).suffix().toLower();
    if (ext == QLatin1String("pdf"))
        exportPdf(path);
    else if (ext == QLatin1String("html") || ext == QLatin1String("htm"))
        exportHtml(path);
    else if (ext == QLatin1String("csv"))
        exportCsv(path);
    else if (ext == QLatin1String("xlsx"))
        exportXlsx(path);
    else
        save(path);
}

QString PreparedReport::plainText() const {
    QString out;
    // Each page's header and footer text comes first, set 500 wide with that page's numbers. The
    // body follows once. An empty report has no pages and returns an empty string.
    const int count = pageCount();
    for (int i = 0; i < count; ++i) {
        out += makeDocument(pageHtml(parts_.header, i), 500, parts_.imageDir)->toPlainText() +
               QLatin1Char('\n');
        out += makeDocument(pageHtml(parts_.footer, i), 500, parts_.imageDir)->toPlainText() +
               QLatin1Char('\n');
    }
    if (!ready_) return out;
    // A body of many pages is read for its text without the cost of a layout.
    ReportDocument body(parts_.imageDir); // read, not laid out
    body.setHtml(bodyHtml());
    return out + body.toPlainText();
}

void PreparedReport::save(const QString& path) const {
    // The body is saved as one string even when it came in blocks. Rows from a source are read
    // through forEachRow. The JSON is written whole and compact.
    QJsonObject o;
    o[QStringLiteral("format")] = QStringLiteral("gravo-prepared-report");
    o[QStringLiteral("version")] = FormatVersion;
    o[QStringLiteral("title")] = title_;
    o[QStringLiteral("landscape")] = landscape_;
    // parts() runs before parts_ is read, so a lazy report is rendered first.
    parts();
    o[QStringLiteral("header")] = parts_.header;
    o[QStringLiteral("body")] = bodyHtml();
    o[QStringLiteral("footer")] = parts_.footer;
    QJsonObject data;
    data[QStringLiteral("name")] = main_.name;
    data[QStringLiteral("columns")] = QJsonArray::fromStringList(main_.columns);
    data[QStringLiteral("captions")] = QJsonArray::fromStringList(main_.captions);
    data[QStringLiteral("group")] = groupBy_;
    QJsonArray rows;
    main_.forEachRow([&rows](const QStringList& r) { rows.append(QJsonArray::fromStringList(r)); });
    data[QStringLiteral("rows")] = rows;
    o[QStringLiteral("data")] = data;
    writeText(path, QJsonDocument(o).toJson(QJsonDocument::Compact));
}

PreparedReport PreparedReport::load(const QString& path) {
    // A file that does not parse to an object with the right "format" is refused; missing fields
    // read as empty strings or false. The image folder is empty, so the check in the constructor
    // throws for any picture the HTML names.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) throw Error(QStringLiteral("Cannot read %1").arg(path));
    const QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
    if (o.value(QStringLiteral("format")).toString() != QLatin1String("gravo-prepared-report"))
        throw Error(QStringLiteral("%1 is not a prepared report").arg(path));
    RenderedReport parts{o.value(QStringLiteral("header")).toString(),
                         o.value(QStringLiteral("body")).toString(),
                         o.value(QStringLiteral("footer")).toString(), QString(), nullptr};
    DataSet d;
    const QJsonObject data = o.value(QStringLiteral("data")).toObject();
    d.name = data.value(QStringLiteral("name")).toString();
    for (const QJsonValue& c : data.value(QStringLiteral("columns")).toArray())
        d.columns << c.toString();
    for (const QJsonValue& c : data.value(QStringLiteral("captions")).toArray())
        d.captions << c.toString();
    for (const QJsonValue& r : data.value(QStringLiteral("rows")).toArray()) {
        QStringList row;
        for (const QJsonValue& v : r.toArray())
            row << v.toString();
        d.rows << row;
    }
    return PreparedReport(parts, o.value(QStringLiteral("landscape")).toBool(), d,
                          o.value(QStringLiteral("title")).toString(),
                          data.value(QStringLiteral("group")).toString());
}

PreparedReport prepare(const ReportTemplate& t, const ReportInput& input) {
    // With no main set named, the first input data set is the main one. If several sets share the
    // name, the last one wins.
    DataSet main;
    const QString mainName = t.mainDataSet.isEmpty() && !input.dataSets.isEmpty()
                                 ? input.dataSets.first().name
                                 : t.mainDataSet;
    for (const DataSet& d : input.dataSets)
        if (d.name == mainName) main = d;
    const QString title = input.title.value(QStringLiteral("ReportName"));
    // Rendering is deferred. The lambda copies the template and the input, so they outlive this
    // call. The title is ReportName, or else the template file's base name.
    return PreparedReport([t, input] { return renderInBlocks(t, input); },
                          t.orientation == QLatin1String("landscape"), main,
                          title.isEmpty() ? QFileInfo(t.path).baseName() : title, t.groupBy);
}

} // namespace gravo::reports
