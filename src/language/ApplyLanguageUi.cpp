/*
 * Applies the Manager language file to a window: the font from [System], the window title, and
 * each tagged child's caption and hint from the section named after the window. The tag property
 * is a bit set: bit 1 sets the caption and bit 2 sets the hint. Objects that are untagged or have
 * no name are left alone. Qt's own translation is swapped when the language code changes. Nothing
 * happens when the Manager file is missing or the window is null.
 */
#include "language/ApplyLanguageUi.h"

#include "language/Languages.h"
#include "syslib/Error.h"
#include "syslib/Session.h"
#include "syslib/TextRoutines.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QMap>
#include <QTranslator>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QTreeView>
#include <QWidget>

namespace gravo::language {

// A missing tag property reads as 0, and ApplyLanguage skips tag 0.
static int tagOf(const QObject* o) { return o->property("tag").toInt(); }

static void translateWidget(QWidget* w, const QString& caption, const QString& hint, int tag) {
    // For example, tag 3 sets both caption and hint, while tag 2 sets only the hint.
    const bool cap = tag & 1, tip = tag & 2;
    if (auto* tree = qobject_cast<QTreeView*>(w)) {
        if (tip)
            tree->setToolTip(caption); // a tree view's hint takes the caption part
        return;
    }
    if (tip)
        w->setToolTip(hint);
    if (!cap)
        return;
    if (auto* l = qobject_cast<QLabel*>(w))
        l->setText(caption);
    else if (auto* b = qobject_cast<QAbstractButton*>(w))
        b->setText(caption);
    else if (auto* g = qobject_cast<QGroupBox*>(w))
        g->setTitle(caption);
    else if (w->property("isPage").toBool()) {
        // a page of a tab widget: its tab text
        for (QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
            // The nearest tab widget among the ancestors is used, because a tab page's direct
            // parent is the tab widget's internal stack and not the tab widget itself.
            if (auto* tabs = qobject_cast<QTabWidget*>(p)) {
                const int i = tabs->indexOf(w);
                if (i >= 0)
                    tabs->setTabText(i, caption);
                // The search stops at the first tab widget found, even when the page is not in it
                // (index -1).
                break;
            }
        }
    } else if (w->property("isPanel").toBool()) {
        // A panel shows its caption in its first direct QLabel child; a panel without one is left
        // unchanged.
        if (auto* l = w->findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
            l->setText(caption);
    }
}

namespace {
// Qt's own texts (standard buttons, file and print dialogs) in the language in
// force, from Qt's translations when they are installed.
void useQtTranslation(const QString& languageCode) {
    // loaded starts as ENG, so English never loads a translator. Codes are compared without regard
    // to case and stored in upper case. Without an application instance nothing is recorded, so a
    // later call tries again.
    static QString loaded = QStringLiteral("ENG");
    static QTranslator* translator = nullptr;
    if (languageCode.compare(loaded, Qt::CaseInsensitive) == 0 || !QCoreApplication::instance())
        return;
    loaded = languageCode.toUpper();
    // The previous translator is removed and deleted before any new load. Switching to a code
    // without a Qt locale therefore leaves Qt's built-in texts.
    if (translator) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
        translator = nullptr;
    }
    // Only CHT and CHS map to Qt locales; any other code ends with no Qt translator installed.
    static const QMap<QString, QString> locales = {{QStringLiteral("CHT"), QStringLiteral("zh_TW")},
                                                   {QStringLiteral("CHS"), QStringLiteral("zh_CN")}};
    const QString locale = locales.value(loaded);
    if (locale.isEmpty())
        return;
    auto* t = new QTranslator;
    // When the load fails (translations not installed) the translator is deleted. loaded still
    // records the code, so that code is not tried again.
    if (t->load(QStringLiteral("qtbase_") + locale, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(t);
        translator = t;
    } else {
        delete t;
    }
}
} // namespace

void ApplyLanguage(QWidget* window, const Session& s) {
    if (!s.sys.ManagerFileExists || !window)
        return;
    useQtTranslation(s.languageCode());
    const ProfileFile& m = s.ManagerIni;
    const QString section = window->objectName();

    // Font family and size come from [System]. A size that is not an integer throws before the
    // title or any child is touched.
    QFont font = window->font();
    font.setFamily(m.readString(QStringLiteral("System"), QStringLiteral("FontName"),
                                QStringLiteral("Courier New")));
    bool ok = false;
    const int size = m.readString(QStringLiteral("System"), QStringLiteral("FontSize"),
                                  QStringLiteral("10"))
                         .toInt(&ok);
    if (!ok)
        throw Error(QStringLiteral("'%1' is not a valid integer value")
                        .arg(m.readString(QStringLiteral("System"), QStringLiteral("FontSize"))));
    font.setPointSize(size);
    window->setFont(font);

    // Only a window whose tag is exactly 1 takes its title from the Title key.
    if (tagOf(window) == 1)
        window->setWindowTitle(m.readString(section, QStringLiteral("Title"), QStringLiteral("0")));

    QList<QObject*> owned = window->findChildren<QObject*>();
    for (auto it = owned.crbegin(); it != owned.crend(); ++it) {
        QObject* o = *it;
        const int tag = tagOf(o);
        // Objects with tag 0 or below, or with no object name, are skipped, because the object
        // name is the Manager key.
        if (tag < 1 || o->objectName().isEmpty())
            continue;
        const auto [caption, hint] =
            splitCaptionHint(m.readString(section, o->objectName(), QStringLiteral("0")));
        // Actions take the hint as their status tip; menus take only the caption.
        if (auto* a = qobject_cast<QAction*>(o)) {
            if (tag & 1)
                a->setText(caption);
            if (tag & 2)
                a->setStatusTip(hint);
        } else if (auto* menu = qobject_cast<QMenu*>(o)) {
            if (tag & 1)
                menu->setTitle(caption);
        } else if (auto* w = qobject_cast<QWidget*>(o)) {
            translateWidget(w, caption, hint, tag);
        }
    }
}

} // namespace gravo::language
