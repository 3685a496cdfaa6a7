#pragma once
#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

namespace gravo {
class Session;
}

namespace gravo::ui {

// A kind of file a dialog offers, named in the Common file's [FileType] section.
struct FileType {
    const char* key;        // [FileType] key
    const char* name;       // English default
    QStringList extensions; // the first is added to a name typed without one
};

// "Pictures (*.jpg *.png)" in the language in force.
QString fileFilter(const Session& s, const FileType& type);
QString fileFilters(const Session& s, const QList<FileType>& types);

// The file a save writes when the user chose `type` and typed `typed`: the name as
// typed when it ends in one of the type's extensions, else with the type's first
// extension added. When the name ends in the extension of another of `types`,
// the user is asked which one is meant; empty when he cancels.
QString savePath(const Session& s, const QString& typed, const FileType& type,
                 const QList<FileType>& types, QWidget* parent);

// Asks for a file to save among `types`; the path to write (see savePath), empty
// when cancelled.
QString askSaveFile(const Session& s, QWidget* parent, const QString& dir,
                    const QList<FileType>& types);

} // namespace gravo::ui
