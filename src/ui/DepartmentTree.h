#pragma once
#include "db/Connection.h"

class QTreeWidgetItem;

namespace gravo {
class Session;
}

namespace gravo::ui {

// The node of the holders without a department, "(no department)", under a
// department tree's root; it chooses them by db::noDepartment().
QTreeWidgetItem* addNoDepartmentNode(QTreeWidgetItem* root, const Session& s);
// The same only when such a holder exists; nullptr otherwise.
QTreeWidgetItem* addNoDepartmentNodeIfNeeded(QTreeWidgetItem* root, const Session& s, const db::Connection& c);

// The department a node of such a tree chooses: empty for the root (every
// department), db::noDepartment() for the group's node, else the node's text.
QString departmentOfNode(const QTreeWidgetItem* node);

} // namespace gravo::ui
