/*
 * Fills a department tree under one root node and maps a chosen node back to a department filter.
 * fill rebuilds the whole tree; in Shown mode addHolders hangs each holder under the node whose
 * text equals his department name, creating the no-department group the first time it is needed.
 * Only that group node carries db::noDepartment() in its user data, which departmentOfNode prefers
 * over the node's text.
 */
#include "ui/DepartmentTree.h"

#include "db/DepartmentFilter.h"
#include "masterdata/Lookups.h"
#include "syslib/Error.h"
#include "syslib/Session.h"
#include "ui/Messages.h"

namespace gravo::ui {

namespace {

QTreeWidgetItem* addNoDepartmentNode(QTreeWidgetItem* root, const Session& s) {
    auto* node = new QTreeWidgetItem(root, {db::noDepartmentCaption(s)});
    // The user data, not the translated caption, identifies the group, so it survives any
    // language.
    node->setData(0, Qt::UserRole, db::noDepartment());
    return node;
}

} // namespace

DepartmentTree::DepartmentTree(QWidget* parent, Holders holders)
    : QTreeWidget(parent), holders_(holders) {
    setHeaderHidden(true);
    setItemsExpandable(false);
}

void DepartmentTree::fill(const Session& s, const db::Connection& c) {
    // Clearing first means a repeated fill never duplicates nodes.
    clear();
    auto* root = new QTreeWidgetItem(
        this, {s.common(QStringLiteral("Field"), QStringLiteral("AllDepartment"),
                        QStringLiteral("ALL Department"))});
    try {
        for (const QString& name : masterdata::departmentNames(c))
            new QTreeWidgetItem(root, {name});
        // In Shown mode the group node is made by addHolders only when such a holder appears;
        // otherwise one extra query decides it.
        if (holders_ == Holders::Shown)
            addHolders(root, s, c);
        else if (db::anyHolderWithoutDepartment(c))
            addNoDepartmentNode(root, s);
    } catch (const Error& e) {
        showError(e, window());
    }
    // This runs even after an error, so the nodes read so far are shown expanded.
    expandAll();
}

void DepartmentTree::addHolders(QTreeWidgetItem* root, const Session& s, const db::Connection& c) {
    QTreeWidgetItem* none = nullptr;
    for (const masterdata::HolderInDepartment& h : masterdata::holdersWithDepartment(c)) {
        QTreeWidgetItem* parent = nullptr;
        if (h.withoutDepartment) {
            // The group is created lazily and once; later holders without a department reuse it.
            if (!none) none = addNoDepartmentNode(root, s);
            parent = none;
        }
        // Departments are matched by exact text among the root's children, skipping the group. A
        // holder whose department has no node is left out.
        for (int i = 0; !parent && i < root->childCount(); ++i)
            if (root->child(i) != none && root->child(i)->text(0) == h.departmentName)
                parent = root->child(i);
        if (parent) new QTreeWidgetItem(parent, {h.holderName});
    }
}

QString departmentOfNode(const QTreeWidgetItem* node) {
    // A null node or the root, which alone has no parent, gives empty: every department.
    if (!node || !node->parent()) return {};
    const QString none = node->data(0, Qt::UserRole).toString();
    return none.isEmpty() ? node->text(0) : none;
}

} // namespace gravo::ui
