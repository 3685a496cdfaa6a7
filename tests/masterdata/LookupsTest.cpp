/*
 * Tests the master-data lookups and the department tree against a small company loaded into a
 * schema database, once for each database engine. SetUp lets the base fixture prepare the database
 * and then fills in the company. The first test reads the code lists as "code=name" items and as
 * names alone, and also checks attend-type names and the single-value lookups. The second test
 * flattens the department tree to indented text with lines and checks it with and without holders
 * shown.
 */
#include "masterdata/Lookups.h"
#include "db/DepartmentFilter.h"
#include "support/Fixture.h"
#include "support/TestDb.h"
#include "syslib/Session.h"
#include "ui/DepartmentTree.h"

#include <QTreeWidgetItem>

using namespace gravo;

namespace {

// The small company: Assembly (Ann, Bob), O'Hara Office (Cai), and Dan, whose
// number names no department, as the built-in administrator has none.
class Lookups : public gravo::test::SchemaDbTest {
protected:
    void SetUp() override {
        SchemaDbTest::SetUp();
        // When the base fixture skipped this engine there is no database to fill, so the company
        // is not loaded.
        if (IsSkipped()) return;
        test::fillSmallCompany(c);
    }
    // Joining with " | " turns a list into one string, so a failed comparison prints the whole
    // list; {"a","b"} becomes "a | b".
    static std::string text(const QStringList& l) { return l.join(" | ").toStdString(); }
    // A tree as text: each node's text indented by its depth, "(none)" for the
    // group of holders without a department.
    static QStringList lines(const QTreeWidgetItem* node, int depth = 0) {
        // The node's user-role data is compared with db::noDepartment(), not its shown text, to
        // find the group of holders without a department.
        const bool none = node->data(0, Qt::UserRole).toString() == db::noDepartment();
        // Each level indents by two spaces, so a holder at depth 2 is printed after four spaces.
        QStringList out{QString(depth * 2, QLatin1Char(' ')) +
                        (none ? QStringLiteral("(none)") : node->text(0))};
        // Children follow their parent in order, so the text reads the tree from top to bottom.
        for (int i = 0; i < node->childCount(); ++i)
            out << lines(node->child(i), depth + 1);
        return out;
    }
};

} // namespace

TEST_P(Lookups, CodeListsReadAsNumberEqualsName) {
    using masterdata::CodeList;
    const struct {
        CodeList list;
        QStringList items;
    } cases[] = {
        {CodeList::Holders,
         {"0000=admin", "0001=Ann Lee", "0002=Bob O'Neil", "0003=Cai Lin", "0004=Dan Ho"}},
        {CodeList::Departments, {"D1=Assembly", "D2=O'Hara Office"}},
        {CodeList::Shifts, {"A=Day", "N=Night"}},
        {CodeList::OccupationTypes, {"T1=Worker"}},
    };
    // Each list is compared in full, so both the order and the content of its items must match.
    for (const auto& k : cases)
        EXPECT_EQ(text(masterdata::codeNameItems(c, k.list)), text(k.items));
    EXPECT_EQ(text(masterdata::namesOf(c, CodeList::Holders)),
              text({"admin", "Ann Lee", "Bob O'Neil", "Cai Lin", "Dan Ho"}));
    EXPECT_EQ(masterdata::attendTypeNames(c).value("sl"), "Sick Leave");
    // Moving two attend types into group '3' makes that group list exactly those two.
    c.run("Update AttendType Set AttendGroup = '3' Where AttendNo In ('SL', 'LA')");
    EXPECT_EQ(masterdata::attendTypeItems(c, "3").size(), 2);
    // codeOfItem keeps the part before '='; an item without '=' comes back as it stands.
    EXPECT_EQ(masterdata::codeOfItem("0002=Bob O'Neil"), "0002");
    EXPECT_EQ(masterdata::codeOfItem("0002"), "0002");
    // A name with an apostrophe is looked up by its value; an unknown name gives an empty string.
    EXPECT_EQ(masterdata::departmentNoOf(c, "O'Hara Office"), "D2");
    EXPECT_EQ(masterdata::departmentNoOf(c, "Nowhere"), "");
    EXPECT_TRUE(masterdata::holderExists(c, "0004"));
    EXPECT_FALSE(masterdata::holderExists(c, "0009"));
}

TEST_P(Lookups, DepartmentTreeListsTheGroupWithoutDepartmentLast) {
    Session s(tdb->dir.path());
    ui::DepartmentTree departments(nullptr);
    departments.fill(s, c);
    // One root holds the departments, with the group without a department last.
    ASSERT_EQ(departments.topLevelItemCount(), 1);
    EXPECT_EQ(text(lines(departments.topLevelItem(0))),
              text({"ALL Department", "  Assembly", "  O'Hara Office", "  (none)"}));
    QTreeWidgetItem* root = departments.topLevelItem(0);
    // The root stands for every department and so names none; the "(none)" node carries
    // db::noDepartment().
    EXPECT_EQ(ui::departmentOfNode(root), "");
    EXPECT_EQ(ui::departmentOfNode(root->child(1)), "O'Hara Office");
    EXPECT_EQ(ui::departmentOfNode(root->child(2)), db::noDepartment());

    // With holders shown, each holder sits under their department's node, and admin and Dan sit
    // under the group without one.
    ui::DepartmentTree holders(nullptr, ui::DepartmentTree::Holders::Shown);
    holders.fill(s, c);
    holders.fill(s, c); // filled anew, not added to
    EXPECT_EQ(text(lines(holders.topLevelItem(0))),
              text({"ALL Department", "  Assembly", "    Ann Lee", "    Bob O'Neil",
                    "  O'Hara Office", "    Cai Lin", "  (none)", "    admin", "    Dan Ho"}));

    // Giving admin and Dan department D1 leaves no holder without a department.
    c.run("Update HolderData Set DepartmentNo = 'D1' Where HolderNo In ('0000', '0004')");
    departments.fill(s, c); // no group when every holder has a department
    // Only Assembly and O'Hara Office are left under the root.
    EXPECT_EQ(departments.topLevelItem(0)->childCount(), 2);
}

// Each test runs once for every engine in test::engines(), named by engineName.
INSTANTIATE_TEST_SUITE_P(Engines, Lookups, ::testing::ValuesIn(gravo::test::engines()),
                         gravo::test::engineName);
