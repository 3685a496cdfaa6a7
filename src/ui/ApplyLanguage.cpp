#include "ui/ApplyLanguage.h"

#include "language/Languages.h"
#include "syslib/Error.h"
#include "syslib/Session.h"
#include "syslib/TextRoutines.h"

#include <QAbstractButton>
#include <QAction>
#include <QCalendarWidget>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QMap>
#include <QMenu>
#include <QTabWidget>
#include <QTranslator>
#include <QTreeView>
#include <QWidget>

#include <memory>
#include <vector>

namespace gravo::language {

static int tagOf(const QObject* o) {
    return o->property("tag").toInt();
}

static void translateWidget(QWidget* w, const QString& caption, const QString& hint, int tag) {
    const bool cap = tag & 1, tip = tag & 2;
    if (auto* tree = qobject_cast<QTreeView*>(w)) {
        if (tip) tree->setToolTip(caption); // a tree view's hint takes the caption part
        return;
    }
    if (tip) w->setToolTip(hint);
    if (!cap) return;
    if (auto* l = qobject_cast<QLabel*>(w))
        l->setText(caption);
    else if (auto* b = qobject_cast<QAbstractButton*>(w))
        b->setText(caption);
    else if (auto* g = qobject_cast<QGroupBox*>(w))
        g->setTitle(caption);
    else if (w->property("isPage").toBool()) {
        // a page of a tab widget: its tab text
        for (QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
            if (auto* tabs = qobject_cast<QTabWidget*>(p)) {
                const int i = tabs->indexOf(w);
                if (i >= 0) tabs->setTabText(i, caption);
                break;
            }
        }
    } else if (w->property("isPanel").toBool()) {
        if (auto* l = w->findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
            l->setText(caption);
    }
}

namespace {
// Texts of Qt's dialogs that Qt's translation lacks ("Folder" in the file dialog),
// from the Common file's [QtText] section, keyed by Qt's English text.
class LanguageFileTexts : public QTranslator {
public:
    explicit LanguageFileTexts(const Session& s) {
        for (const QString& key : s.CommonIni.keys(QStringLiteral("QtText")))
            texts_.insert(key, s.CommonIni.readString(QStringLiteral("QtText"), key));
    }
    bool isEmpty() const override { return texts_.isEmpty(); }
    QString translate(const char*, const char* source, const char*, int) const override {
        return texts_.value(QString::fromUtf8(source));
    }

private:
    QHash<QString, QString> texts_;
};

// The locale of a language: its Common file's [System] Locale, else the usual one
// of its code.
QLocale localeOf(const Session& s) {
    static const QMap<QString, QString> byCode = {{QStringLiteral("CHT"), QStringLiteral("zh_TW")},
                                                  {QStringLiteral("CHS"), QStringLiteral("zh_CN")}};
    const QString name =
        s.common(QStringLiteral("System"), QStringLiteral("Locale"),
                 byCode.value(s.languageCode().toUpper(), QStringLiteral("en_US")));
    const QLocale locale(name);
    return locale.language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates)
                                           : locale;
}

// Qt's own texts (standard buttons, file and print dialogs) and the locale of
// calendars and date pickers (month and day names, the first day of the week)
// follow the language in force.
void useQtLanguage(const Session& s) {
    static QString loaded;
    static std::vector<std::unique_ptr<QTranslator>> translators;
    const QString code = s.languageCode().toUpper();
    if (code == loaded || !QCoreApplication::instance()) return;
    loaded = code;
    for (const auto& t : translators)
        QCoreApplication::removeTranslator(t.get());
    translators.clear();
    const QLocale locale = localeOf(s);
    // Pickers opened later (a date edit's calendar is a window of its own) take it from here.
    QLocale::setDefault(locale);
    if (locale.language() != QLocale::English) {
        auto qt = std::make_unique<QTranslator>();
        if (qt->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            translators.push_back(std::move(qt));
    }
    auto own = std::make_unique<LanguageFileTexts>(s);
    if (!own->isEmpty()) translators.push_back(std::move(own));
    for (const auto& t : translators) // the last installed is asked first
        QCoreApplication::installTranslator(t.get());
}
} // namespace

void ApplyLanguage(QWidget* window, const Session& s) {
    if (!window) return;
    useQtLanguage(s);
    window->setLocale(QLocale());
    // A date edit's calendar is a window of its own, which the locale does not reach.
    for (QDateTimeEdit* e : window->findChildren<QDateTimeEdit*>())
        if (e->calendarPopup() && e->calendarWidget()) e->calendarWidget()->setLocale(QLocale());
    if (!s.sys.ManagerFileExists) return;
    const ProfileFile& m = s.ManagerIni;
    const QString section = window->objectName();

    QFont font = window->font();
    font.setFamily(m.readString(QStringLiteral("System"), QStringLiteral("FontName"),
                                QStringLiteral("Courier New")));
    bool ok = false;
    const int size =
        m.readString(QStringLiteral("System"), QStringLiteral("FontSize"), QStringLiteral("10"))
            .toInt(&ok);
    if (!ok)
        throw Error(QStringLiteral("'%1' is not a valid integer value")
                        .arg(m.readString(QStringLiteral("System"), QStringLiteral("FontSize"))));
    font.setPointSize(size);
    window->setFont(font);

    if (tagOf(window) == 1)
        window->setWindowTitle(m.readString(section, QStringLiteral("Title"), QStringLiteral("0")));

    QList<QObject*> owned = window->findChildren<QObject*>();
    for (auto it = owned.crbegin(); it != owned.crend(); ++it) {
        QObject* o = *it;
        const int tag = tagOf(o);
        if (tag < 1 || o->objectName().isEmpty()) continue;
        const auto [caption, hint] =
            splitCaptionHint(m.readString(section, o->objectName(), QStringLiteral("0")));
        if (auto* a = qobject_cast<QAction*>(o)) {
            if (tag & 1) a->setText(caption);
            if (tag & 2) a->setStatusTip(hint);
        } else if (auto* menu = qobject_cast<QMenu*>(o)) {
            if (tag & 1) menu->setTitle(caption);
        } else if (auto* w = qobject_cast<QWidget*>(o)) {
            translateWidget(w, caption, hint, tag);
        }
    }
}

} // namespace gravo::language
