/*
 * Turns lists of FileType into QFileDialog name filters, named in the session's language, and
 * settles which path a save dialog's answer stands for. fileFilter builds one "Name (*.a *.b)"
 * entry and fileFilters joins such entries with ";;". askSaveFile builds the same list in the
 * order of types, maps the chosen filter back to its FileType by index and hands the typed name to
 * savePath, which may ask the user. The dialog is then shown again until a path is settled or the
 * dialog itself is cancelled.
 */
#include "ui/FileTypes.h"

#include "syslib/Session.h"
#include "ui/Messages.h"

#include "ui/FileDialogs.h"

#include <QFileDialog>
#include <QFileInfo>

#include <algorithm>

namespace gravo::ui {

namespace {
// The name is looked up in the session's common strings under FileType by the type's key, with the
// built-in name as the default.
QString typeName(const Session& s, const FileType& t) {
    return s.common(QStringLiteral("FileType"), QString::fromLatin1(t.key),
                    QString::fromLatin1(t.name));
}

bool endsIn(const QString& path, const FileType& t) {
    // QFileInfo::suffix is the text after the last dot, so "a.tar.gz" gives "gz" and a name
    // without a dot gives an empty suffix. The comparison ignores case, so "PHOTO.JPG" matches
    // "jpg".
    const QString suffix = QFileInfo(path).suffix();
    for (const QString& e : t.extensions)
        if (suffix.compare(e, Qt::CaseInsensitive) == 0) return true;
    return false;
}
} // namespace

QString fileFilter(const Session& s, const FileType& type) {
    QStringList patterns;
    for (const QString& e : type.extensions)
        patterns << QStringLiteral("*.") + e;
    return QStringLiteral("%1 (%2)").arg(typeName(s, type), patterns.join(QLatin1Char(' ')));
}

QString fileFilters(const Session& s, const QList<FileType>& types) {
    QStringList filters;
    for (const FileType& t : types)
        filters << fileFilter(s, t);
    return filters.join(QStringLiteral(";;"));
}

QString savePath(const Session& s, const QString& typed, const FileType& type,
                 const QList<FileType>& types, QWidget* parent) {
    if (typed.isEmpty() || endsIn(typed, type)) return typed;
    // "report" with extensions {"csv","txt"} becomes "report.csv".
    const QString withType = typed + QLatin1Char('.') + type.extensions.value(0);
    // Only the first other type whose extension the name carries is asked about. The chosen type
    // cannot match here, since that case returned above.
    for (const FileType& other : types) {
        if (!endsIn(typed, other)) continue;
        const QString question =
            messageText(QStringLiteral("SaveTypeDiffers"),
                        QStringLiteral(
                            "The name ends in .%1, but the file type chosen is %2. Save as which?"))
                .arg(QFileInfo(typed).suffix(), typeName(s, type));
        // Answer 0 keeps the name as typed and 1 converts it to the chosen type; any other answer,
        // such as the question being closed, gives an empty path.
        const int answer = AskChoice(question, {typeName(s, other), typeName(s, type)}, parent);
        if (answer == 0) return typed;
        if (answer != 1) return QString();
        // The chosen type's extension in place of the other one.
        const QString base = typed.left(typed.size() - QFileInfo(typed).suffix().size() - 1);
        return base + QLatin1Char('.') + type.extensions.value(0);
    }
    return withType;
}

QString askSaveFile(const Session& s, QWidget* parent, const QString& dir,
                    const QList<FileType>& types) {
    QStringList filters;
    for (const FileType& t : types)
        filters << fileFilter(s, t);
    QFileDialog dialog(parent, QString(), dir, filters.join(QStringLiteral(";;")));
    lookByNameOnly(dialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The same dialog object is shown again on each try, so it reopens as it was left.
    while (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        // indexOf gives -1 for a filter not in the list, and the clamp turns that into the first
        // type. The filters are built in the order of types, so an index found here names the
        // matching type.
        const qsizetype chosen =
            std::max<qsizetype>(0, filters.indexOf(dialog.selectedNameFilter()));
        const QString path =
            savePath(s, dialog.selectedFiles().first(), types.value(chosen), types, parent);
        if (path.isEmpty()) continue; // the question was cancelled: choose again
        // The dialog asked about the name typed; a name it did not see is asked about here.
        if (path != dialog.selectedFiles().first() && QFileInfo::exists(path) &&
            AskOkCancel(messageText(QStringLiteral("FileExists"),
                                    QStringLiteral("%1 already exists. Replace it?"))
                            .arg(QFileInfo(path).fileName()),
                        parent) != 1)
            continue;
        return path;
    }
    return QString();
}

} // namespace gravo::ui
