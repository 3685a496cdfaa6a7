#include "ui/DepartmentTree.h"

#include "db/DepartmentFilter.h"
#include "syslib/Session.h"

#include <QTreeWidgetItem>

namespace gravo::ui {

QTreeWidgetItem* addNoDepartmentNode(QTreeWidgetItem* root, const Session& s) {
    auto* node = new QTreeWidgetItem(root, {db::noDepartmentCaption(s)});
    node->setData(0, Qt::UserRole, db::noDepartment());
    return node;
}

QTreeWidgetItem* addNoDepartmentNodeIfNeeded(QTreeWidgetItem* root, const Session& s, const db::Connection& c) {
    return db::anyHolderWithoutDepartment(c) ? addNoDepartmentNode(root, s) : nullptr;
}

QString departmentOfNode(const QTreeWidgetItem* node) {
    if (!node || !node->parent())
        return {};
    const QString none = node->data(0, Qt::UserRole).toString();
    return none.isEmpty() ? node->text(0) : none;
}

} // namespace gravo::ui
