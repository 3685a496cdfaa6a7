/*
 * Reads the tables of an Access file through mdbtools for the InOutSource interface. The
 * constructor opens the file, sets the text format for dates and loads the table catalog. The
 * destructor closes the handle, which is why copying is deleted. scan binds the asked columns to
 * per-column buffers and hands each fetched row on as strings. readTable passes scan straight
 * through, while readBetween appends the date and order columns, filters by the range and sorts
 * through SortedRows before handing rows on.
 */
#include "inout/MdbSource.h"

#include "inout/SortedRows.h"

#include "syslib/DetailedError.h"

#include <algorithm>
#include <mdbtools.h>
#include <QDir>
#include <QFileInfo>
#include <vector>

namespace gravo::inout {

namespace {

class MdbSource final : public InOutSource {
public:
    explicit MdbSource(const QString& path) {
        mdb_ = mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
        if (!mdb_) throw DbError(QStringLiteral("Cannot open the Access file %1").arg(path));
        // Dates come back as text in this format, which inOutDateTime then reads.
        mdb_set_date_fmt(mdb_, "%Y-%m-%d %H:%M:%S");
        // The handle is closed here because the destructor does not run when the constructor
        // throws.
        if (!mdb_read_catalog(mdb_, MDB_TABLE)) {
            mdb_close(mdb_);
            throw DbError(QStringLiteral("Cannot read the tables of %1").arg(path));
        }
    }
    ~MdbSource() override { mdb_close(mdb_); }
    // A copy would close the same handle a second time.
    MdbSource(const MdbSource&) = delete;
    MdbSource& operator=(const MdbSource&) = delete;

    int readTable(const QString& table, const QStringList& columns, const RowFn& fn) override {
        return scan(table, columns, fn);
    }

    int readBetween(const QString& table, const QStringList& columns, const QString& dateColumn,
                    const QDateTime& from, const QDateTime& to, const QStringList& order,
                    const CountFn& total, const RowFn& fn) override {
        // The filter and order columns travel after the asked ones.
        QStringList all = columns;
        // Row layout: the asked columns first, the date column next, then the order columns. With
        // columns {A,B} and order {C}, dateAt is 2 and the sort key is index 3.
        all << dateColumn << order;
        const int dateAt = int(columns.size());
        SortedRows kept;
        scan(table, all, [&](const SourceRow& r) {
            // A date that is no date is handed on, so that the import lists the row
            // as unreadable instead of losing it without a word; an empty one lies
            // in no range, as in an SQL engine.
            const QDateTime d = inOutDateTime(r[dateAt]);
            if (r[dateAt].isNull() || (d.isValid() && (d < from || d > to))) return;
            QStringList key;
            for (qsizetype i = dateAt + 1; i < r.size(); ++i)
                key << r[i].toString();
            // Only the asked columns travel on, and the key compares as text.
            kept.add(std::move(key), r.mid(0, columns.size()));
        });
        return kept.handOn(total, fn);
    }

private:
    MdbTableDef* openTable(const QString& name) {
        // A linear, case-insensitive search of the catalog; the first match wins, and nullptr
        // means no such table.
        for (guint i = 0; i < mdb_->num_catalog; ++i) {
            auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb_->catalog, i));
            if (entry->object_type == MDB_TABLE &&
                QString::fromUtf8(entry->object_name).compare(name, Qt::CaseInsensitive) == 0)
                return mdb_read_table(entry);
        }
        return nullptr;
    }

    int scan(const QString& table, const QStringList& columns, const RowFn& fn) {
        MdbTableDef* t = openTable(table);
        if (!t) fieldError(QStringLiteral("no table %1").arg(table));
        // Frees the table definition on every exit, including the fieldError throws below.
        struct Guard {
            MdbTableDef* t;
            ~Guard() { mdb_free_tabledef(t); }
        } guard{t};
        mdb_read_columns(t);
        // The library keeps one buffer per column: a column asked twice (one
        // date-time column as both date and time) is bound once and its value
        // handed to every use.
        std::vector<unsigned> distinct; // table column index per buffer
        // Maps each asked column to its buffer. With Date at table column 4, Card at 1, and
        // columns {Date, Date, Card}, distinct is {4,1} and bufferOf is {0,0,1}.
        std::vector<size_t> bufferOf(size_t(columns.size()));
        for (qsizetype k = 0; k < columns.size(); ++k) {
            int found = -1;
            for (unsigned i = 0; i < t->num_cols && found < 0; ++i) {
                auto* col = static_cast<MdbColumn*>(g_ptr_array_index(t->columns, i));
                if (QString::fromUtf8(col->name).compare(columns[k], Qt::CaseInsensitive) == 0)
                    found = int(i);
            }
            if (found < 0)
                fieldError(QStringLiteral("table %1 has no column %2").arg(table, columns[k]));
            const auto at = std::find(distinct.begin(), distinct.end(), unsigned(found));
            bufferOf[size_t(k)] = size_t(at - distinct.begin());
            if (at == distinct.end()) distinct.push_back(unsigned(found));
        }
        const int width = MDB_BIND_SIZE;
        std::vector<std::vector<char>> buffers(distinct.size(), std::vector<char>(width));
        std::vector<int> lengths(distinct.size(), 0);
        std::vector<bool> isBool(distinct.size(), false);
        for (size_t b = 0; b < distinct.size(); ++b) {
            auto* col = static_cast<MdbColumn*>(g_ptr_array_index(t->columns, distinct[b]));
            // A boolean column is read from its buffer even when its length is zero or less, so it
            // never becomes null.
            isBool[b] = col->col_type == MDB_BOOL;
            // mdbtools numbers columns from 1, hence the +1.
            mdb_bind_column(t, int(distinct[b]) + 1, buffers[b].data(), &lengths[b]);
        }
        // Each scan starts from the first row, whatever an earlier scan left.
        mdb_rewind_table(t);
        int n = 0;
        SourceRow row;
        while (mdb_fetch_row(t)) {
            row.clear();
            for (const size_t b : bufferOf) {
                // A zero length gives a null QString variant rather than "", which readBetween's
                // isNull test relies on.
                if (lengths[b] <= 0 && !isBool[b])
                    row << QVariant(QMetaType::fromType<QString>());
                else
                    row << QVariant(QString::fromUtf8(buffers[b].data()));
            }
            fn(row);
            ++n;
        }
        return n;
    }

    MdbHandle* mdb_ = nullptr;
};

} // namespace

std::unique_ptr<InOutSource> openMdbSource(const QString& file, const QString& baseDir) {
    QString path = file.trimmed();
    // A relative path is joined to baseDir; with an empty baseDir it stays relative to the working
    // directory.
    if (QDir::isRelativePath(path) && !baseDir.isEmpty()) path = QDir(baseDir).filePath(path);
    // isFile also rejects a folder.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        throw DbError(QStringLiteral("Access file not found: %1").arg(path));
    if (!QFileInfo(path).isReadable())
        throw DbError(QStringLiteral("Access file cannot be read (no permission): %1").arg(path));
    return std::make_unique<MdbSource>(path);
}

} // namespace gravo::inout
