#pragma once
#include "db/Connection.h"

#include <QTreeWidget>

namespace gravo {
class Session;
}

namespace gravo::ui {

// The department tree of the list, roster and rule windows: a root for every
// department ("ALL Department"), a node per department and, when a holder has no
// department, the group "(no department)" after them, which chooses those holders
// by db::noDepartment(). It stays expanded.
class DepartmentTree : public QTreeWidget {
public:
    enum class Holders { Hidden, Shown }; // Shown: each holder under his department's node

    explicit DepartmentTree(QWidget* parent, Holders holders = Holders::Hidden);

    // Fills the tree anew from the database; a read error is shown and leaves the
    // nodes read before it.
    void fill(const Session& s, const db::Connection& c);

private:
    void addHolders(QTreeWidgetItem* root, const Session& s, const db::Connection& c);
    Holders holders_;
};

// The department a node of such a tree chooses: empty for the root (every
// department), db::noDepartment() for the group's node, else the node's text.
QString departmentOfNode(const QTreeWidgetItem* node);

} // namespace gravo::ui
