/*
 * Builds the program's open and save dialogs around a QFileDialog whose icons and type names come
 * from file names alone, and for opening, checks the chosen path against the files the session
 * keeps open. run does the work both share: it sets the options, the name-only look, the accept
 * and file modes and any filter chosen before. getOpenFileName adds the in-use check;
 * getSaveFileName returns run's answer as it is. A single icon provider serves every dialog.
 */
#include "ui/FileDialogs.h"

#include "inout/FilesInUse.h"
#include "ui/Messages.h"

#include <QFileIconProvider>
#include <QMimeDatabase>

namespace gravo::ui {

namespace {

// Icons and type names from the file name: nothing is opened or read.
class NameIconProvider : public QFileIconProvider {
public:
    // A folder gets the stock folder icon. Any other entry gets the theme icon of the type matched
    // by its extension, falling back to that type's generic icon and then to the stock file icon.
    QIcon icon(const QFileInfo& info) const override {
        if (info.isDir()) return QFileIconProvider::icon(QFileIconProvider::Folder);
        const QMimeType m = byName(info);
        return QIcon::fromTheme(m.iconName(),
                                QIcon::fromTheme(m.genericIconName(),
                                                 QFileIconProvider::icon(QFileIconProvider::File)));
    }
    QString type(const QFileInfo& info) const override {
        return info.isDir() ? QFileIconProvider::type(info) : byName(info).comment();
    }

private:
    QMimeType byName(const QFileInfo& info) const {
        // MatchExtension judges by the name only, so the file's content is never read to guess its
        // type.
        return mime_.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
    }
    QMimeDatabase mime_;
};

QString run(QWidget* parent, QFileDialog::AcceptMode mode, const QString& caption,
            const QString& dir, const QString& filter, QString* selectedFilter,
            QFileDialog::Options options) {
    QFileDialog dialog(parent, caption, dir, filter);
    dialog.setOptions(options);
    lookByNameOnly(dialog);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                       : QFileDialog::AnyFile);
    // A filter handed back from an earlier call is selected again; an empty one leaves the
    // dialog's first filter.
    if (selectedFilter && !selectedFilter->isEmpty()) dialog.selectNameFilter(*selectedFilter);
    // Both a cancel and an accepted dialog with no file give an empty string, which callers take
    // as no choice.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    // Written only on acceptance, so a cancelled dialog leaves the caller's last filter in place.
    if (selectedFilter) *selectedFilter = dialog.selectedNameFilter();
    return dialog.selectedFiles().constFirst();
}

} // namespace

void lookByNameOnly(QFileDialog& dialog) {
    // Static so that the provider outlives every dialog that points to it, however long that
    // dialog lives.
    static NameIconProvider icons;
    // The icon provider only affects Qt's own dialog widget, which is why the native one is turned
    // off here.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setIconProvider(&icons);
}

QString getOpenFileName(const Session& s, QWidget* parent, const QString& caption,
                        const QString& dir, const QString& filter, QString* selectedFilter,
                        QFileDialog::Options options) {
    const QString file =
        run(parent, QFileDialog::AcceptOpen, caption, dir, filter, selectedFilter, options);
    if (file.isEmpty()) return file;
    const QList<inout::FileInUse> inUse = inout::filesInUse(s);
    // Only an entry marked as a database file refuses the open; other files in use pass through.
    if (const inout::FileInUse* f = inout::findInUse(inUse, file); f && f->database) {
        showError(inout::fileInUseError(file, *f), parent);
        return QString();
    }
    return file;
}

QString getSaveFileName(QWidget* parent, const QString& caption, const QString& dir,
                        const QString& filter, QString* selectedFilter,
                        QFileDialog::Options options) {
    return run(parent, QFileDialog::AcceptSave, caption, dir, filter, selectedFilter, options);
}

} // namespace gravo::ui
