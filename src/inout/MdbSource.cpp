#include "inout/MdbSource.h"

#include "syslib/Error.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <mdbtools.h>
#include <vector>

namespace gravo::inout {

namespace {

class MdbSource final : public InOutSource {
public:
    explicit MdbSource(const QString& path) {
        mdb_ = mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
        if (!mdb_)
            throw DbError(QStringLiteral("Cannot open the Access file %1").arg(path));
        mdb_set_date_fmt(mdb_, "%Y-%m-%d %H:%M:%S");
        if (!mdb_read_catalog(mdb_, MDB_TABLE)) {
            mdb_close(mdb_);
            throw DbError(QStringLiteral("Cannot read the tables of %1").arg(path));
        }
    }
    ~MdbSource() override { mdb_close(mdb_); }
    MdbSource(const MdbSource&) = delete;
    MdbSource& operator=(const MdbSource&) = delete;

    int readTable(const QString& table, const QStringList& columns, const RowFn& fn) override {
        return scan(table, columns, fn);
    }

    QList<SourceRow> readBetween(const QString& table, const QStringList& columns,
                                 const QString& dateColumn, const QDateTime& from,
                                 const QDateTime& to, const QStringList& order) override {
        // The filter and order columns travel after the asked ones.
        QStringList all = columns;
        all << dateColumn << order;
        const int dateAt = int(columns.size());
        struct Keyed {
            QStringList key;
            SourceRow row;
        };
        std::vector<Keyed> kept;
        scan(table, all, [&](const SourceRow& r) {
            const QDateTime d = inOutDateTime(r[dateAt]);
            if (!d.isValid())
                fieldError();
            if (d < from || d > to)
                return;
            Keyed k;
            for (qsizetype i = dateAt + 1; i < r.size(); ++i)
                k.key << r[i].toString();
            k.row = r.mid(0, columns.size());
            kept.push_back(std::move(k));
        });
        std::stable_sort(kept.begin(), kept.end(), [](const Keyed& a, const Keyed& b) {
            for (qsizetype i = 0; i < a.key.size(); ++i) {
                const int c = compareKey(a.key[i], b.key[i]);
                if (c != 0)
                    return c < 0;
            }
            return false;
        });
        QList<SourceRow> rows;
        rows.reserve(qsizetype(kept.size()));
        for (Keyed& k : kept)
            rows << std::move(k.row);
        return rows;
    }

private:
    // Numbers compare as numbers, everything else as text ignoring case, as the
    // Access engine orders its columns; dates are "YYYY-MM-DD HH:MM:SS" text.
    static int compareKey(const QString& a, const QString& b) {
        bool okA = false, okB = false;
        const double x = a.toDouble(&okA);
        const double y = b.toDouble(&okB);
        if (okA && okB)
            return x < y ? -1 : (x > y ? 1 : 0);
        return a.compare(b, Qt::CaseInsensitive);
    }

    MdbTableDef* openTable(const QString& name) {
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
        if (!t)
            fieldError();
        struct Guard {
            MdbTableDef* t;
            ~Guard() { mdb_free_tabledef(t); }
        } guard{t};
        mdb_read_columns(t);
        const int width = MDB_BIND_SIZE;
        std::vector<std::vector<char>> buffers(size_t(columns.size()), std::vector<char>(width));
        std::vector<int> lengths(size_t(columns.size()), 0);
        std::vector<bool> isBool(size_t(columns.size()), false);
        for (qsizetype k = 0; k < columns.size(); ++k) {
            int found = -1;
            for (unsigned i = 0; i < t->num_cols && found < 0; ++i) {
                auto* col = static_cast<MdbColumn*>(g_ptr_array_index(t->columns, i));
                if (QString::fromUtf8(col->name).compare(columns[k], Qt::CaseInsensitive) == 0) {
                    found = int(i);
                    isBool[size_t(k)] = col->col_type == MDB_BOOL;
                }
            }
            if (found < 0)
                fieldError();
            mdb_bind_column(t, found + 1, buffers[size_t(k)].data(), &lengths[size_t(k)]);
        }
        mdb_rewind_table(t);
        int n = 0;
        SourceRow row;
        while (mdb_fetch_row(t)) {
            row.clear();
            for (size_t k = 0; k < buffers.size(); ++k) {
                if (lengths[k] <= 0 && !isBool[k])
                    row << QVariant(QMetaType::fromType<QString>());
                else
                    row << QVariant(QString::fromUtf8(buffers[k].data()));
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
    if (QDir::isRelativePath(path) && !baseDir.isEmpty())
        path = QDir(baseDir).filePath(path);
    if (path.isEmpty() || !QFileInfo(path).isFile())
        throw DbError(QStringLiteral("Access file not found: %1").arg(path));
    return std::make_unique<MdbSource>(path);
}

} // namespace gravo::inout
