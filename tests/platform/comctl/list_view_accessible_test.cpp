// What assistive technologies get from the list view: its entries as a list or
// a table, where they are, their states and the actions they offer. (The events
// need an active accessibility bridge, which the offscreen platform lacks: the
// real-window case tests/e2e/desktop.sh follows them.)
#include "list_view_fixture.h"


#include <QAbstractScrollArea>
#include <QAccessible>
#include <QCoreApplication>

namespace qm::test {
namespace {

QString roleName(QAccessible::Role role)
{
    switch (role) {
        case QAccessible::List:
            return QStringLiteral("list");
        case QAccessible::ListItem:
            return QStringLiteral("item");
        case QAccessible::Table:
            return QStringLiteral("table");
        case QAccessible::Cell:
            return QStringLiteral("cell");
        case QAccessible::ColumnHeader:
            return QStringLiteral("header");
        default:
            return QString::number(role);
    }
}

class ListViewAccessible : public ListViewFixture {
protected:
    void SetUp() override
    {
        ListViewFixture::SetUp();
        for (const char* name : {"b.jpg", "c.jpg", "a.jpg"}) add(QString::fromLatin1(name));
        list.Click = [this] { log << QStringLiteral("Click ") + list.SelectedItem().Text(); };
        list.MouseUp = [this](int16_t button, int16_t, float x, float y) {
            log << QStringLiteral("MouseUp %1 %2 %3").arg(button).arg(x).arg(y);
        };
        list.ColumnClick = [this](const ColumnHeader& h) { log << QStringLiteral("ColumnClick ") + h.Text; };
        iface = QAccessible::queryAccessibleInterface(list.widget());
        ASSERT_NE(iface, nullptr);
    }
    // "role name" of every child, in order.
    QStringList children() const
    {
        QStringList all;
        for (int i = 0; i < iface->childCount(); ++i)
            all << roleName(iface->child(i)->role()) + u' ' + iface->child(i)->text(QAccessible::Name);
        return all;
    }

    QAccessibleInterface* entryNamed(const QString& name) const
    {
        for (int i = 0; i < iface->childCount(); ++i)
            if (iface->child(i)->text(QAccessible::Name) == name && iface->child(i)->role() != QAccessible::Cell)
                return iface->child(i);
        for (int i = 0; i < iface->childCount(); ++i)
            if (iface->child(i)->text(QAccessible::Name) == name) return iface->child(i);
        return nullptr;
    }

    QAccessibleInterface* iface = nullptr;
    QStringList log;
};

TEST_F(ListViewAccessible, ListAndReportShowTheEntriesInDisplayOrder)
{
    list.setSortKey(0);
    list.setSorted(true);
    const QString type = QStringLiteral("jpeg image");
    const struct {
        int view;
        QString role;
        QStringList children;
    } cases[] = {
        {2, QStringLiteral("list"),
         {QStringLiteral("item a.jpg"), QStringLiteral("item b.jpg"), QStringLiteral("item c.jpg")}},
        {3,
         QStringLiteral("table"),
         {QStringLiteral("header Name"), QStringLiteral("header Size"), QStringLiteral("header Type"),
          QStringLiteral("header Created"), QStringLiteral("cell a.jpg"), QStringLiteral("cell "),
          QStringLiteral("cell ") + type, QStringLiteral("cell "), QStringLiteral("cell b.jpg"),
          QStringLiteral("cell "), QStringLiteral("cell ") + type, QStringLiteral("cell "),
          QStringLiteral("cell c.jpg"), QStringLiteral("cell "), QStringLiteral("cell ") + type,
          QStringLiteral("cell ")}},
    };
    for (const auto& c : cases) {
        list.setView(c.view);
        EXPECT_EQ(roleName(iface->role()), c.role) << "view " << c.view;
        EXPECT_EQ(children(), c.children) << "view " << c.view;
        for (int i = 0; i < iface->childCount(); ++i) {
            EXPECT_EQ(iface->indexOfChild(iface->child(i)), i) << "view " << c.view;
            EXPECT_EQ(iface->child(i)->parent(), iface);
        }
    }
}

TEST_F(ListViewAccessible, TheReportIsATableOfEntriesByColumn)
{
    QAccessibleTableInterface* table = iface->tableInterface();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rowCount(), 3);
    EXPECT_EQ(table->columnCount(), 4);
    EXPECT_EQ(table->columnDescription(2), QStringLiteral("Type"));
    EXPECT_EQ(table->cellAt(1, 0)->text(QAccessible::Name), QStringLiteral("c.jpg"));
    EXPECT_EQ(table->cellAt(1, 2)->text(QAccessible::Name), QStringLiteral("jpeg image"));
    EXPECT_EQ(table->cellAt(3, 0), nullptr);
    QAccessibleTableCellInterface* cell = table->cellAt(2, 2)->tableCellInterface();
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->rowIndex(), 2);
    EXPECT_EQ(cell->columnIndex(), 2);
    EXPECT_EQ(cell->columnHeaderCells().value(0)->text(QAccessible::Name), QStringLiteral("Type"));

    EXPECT_EQ(table->selectedRowCount(), 0);
    list.selectItem(2);
    EXPECT_EQ(table->selectedRows(), QList<int>{1});
    EXPECT_EQ(table->selectedCellCount(), 4);
    EXPECT_TRUE(table->cellAt(1, 3)->state().selected);
    EXPECT_FALSE(table->cellAt(0, 0)->state().selected);

    // The list view shows only the texts: there an entry carries its columns.
    list.setView(2);
    EXPECT_EQ(iface->tableInterface(), nullptr);
    EXPECT_EQ(iface->child(0)->text(QAccessible::Description), QStringLiteral("Type: jpeg image"));
}

TEST_F(ListViewAccessible, AnEntryKeepsItsInterfaceWhileSortedAndLosesItInAClear)
{
    list.setView(2);
    QAccessibleInterface* a = iface->child(2);
    ASSERT_EQ(a->text(QAccessible::Name), QStringLiteral("a.jpg"));
    const QAccessible::Id id = QAccessible::uniqueId(a);
    list.setSortKey(0);
    list.setSorted(true);
    EXPECT_EQ(iface->child(0), a) << "the same entry, now first";
    EXPECT_EQ(iface->indexOfChild(a), 0);

    list.listItems().Clear();
    EXPECT_EQ(QAccessible::accessibleInterface(id), nullptr);
    EXPECT_EQ(iface->childCount(), 0);
    add(QStringLiteral("new.jpg"));
    EXPECT_EQ(iface->child(0)->text(QAccessible::Name), QStringLiteral("new.jpg"));
}

TEST_F(ListViewAccessible, EntriesArePlacedWhereTheyArePainted)
{
    list.listItems().Clear();
    for (int i = 0; i < 300; ++i) add(QStringLiteral("f%1.jpg").arg(i, 3, 10, QLatin1Char('0')));
    const auto* area = static_cast<QAbstractScrollArea*>(list.widget());
    for (int view : {2, 3}) {
        list.setView(view);
        list.selectItem(1);
        QCoreApplication::processEvents();
        QAccessibleInterface* first = entryNamed(QStringLiteral("f000.jpg"));
        QAccessibleInterface* last = entryNamed(QStringLiteral("f299.jpg"));
        ASSERT_NE(first, nullptr);
        ASSERT_NE(last, nullptr);
        const QRect rect = first->rect();
        EXPECT_TRUE(QRect(area->viewport()->mapToGlobal(QPoint(0, 0)), area->viewport()->size()).contains(rect))
            << "view " << view;
        EXPECT_EQ(iface->childAt(rect.center().x(), rect.center().y()), first) << "view " << view;
        EXPECT_FALSE(first->state().offscreen);
        EXPECT_TRUE(last->state().offscreen) << "scrolled away, view " << view;
        list.selectItem(300);
        EXPECT_FALSE(last->state().offscreen) << "scrolled to, view " << view;
        EXPECT_TRUE(first->state().offscreen) << "view " << view;
    }
}

TEST_F(ListViewAccessible, FocusedAndSelectedStates)
{
    list.widget()->clearFocus();
    list.selectItem(2);
    QAccessibleInterface* c = entryNamed(QStringLiteral("c.jpg"));
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->state().selected);
    EXPECT_FALSE(c->state().focused) << "the list has no focus";
    EXPECT_EQ(iface->focusChild(), nullptr);
    list.widget()->setFocus();
    EXPECT_TRUE(c->state().focused);
    EXPECT_EQ(iface->focusChild(), c);
    EXPECT_FALSE(entryNamed(QStringLiteral("b.jpg"))->state().selected);
}

TEST_F(ListViewAccessible, ActionsDoWhatTheMouseDoes)
{
    QAccessibleInterface* a = entryNamed(QStringLiteral("a.jpg"));
    QAccessibleInterface* c = entryNamed(QStringLiteral("c.jpg"));
    const QPoint overA = list.widget()->mapFromGlobal(a->rect().center()) * kTwipsPerPixel;
    const struct {
        QAccessibleInterface* target;
        QString action;
        QStringList log;
    } cases[] = {
        {c, QAccessibleActionInterface::pressAction(), {QStringLiteral("Click c.jpg")}},
        // The popup opens over a.jpg; the selection stays on c.jpg.
        {a, QAccessibleActionInterface::showMenuAction(),
         {QStringLiteral("MouseUp 2 %1 %2").arg(float(overA.x())).arg(float(overA.y()))}},
        {iface->child(0), QAccessibleActionInterface::pressAction(), {QStringLiteral("ColumnClick Name")}},
    };
    for (const auto& t : cases) {
        log.clear();
        ASSERT_TRUE(t.target->actionInterface()->actionNames().contains(t.action));
        t.target->actionInterface()->doAction(t.action);
        EXPECT_TRUE(log.isEmpty()) << "not inside the caller's request";
        QCoreApplication::processEvents();
        EXPECT_EQ(log, t.log) << t.action.toStdString();
    }
    EXPECT_EQ(list.SelectedItem().Text(), QStringLiteral("c.jpg"));

    // An action on an entry that a Clear removed does nothing.
    a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    list.listItems().Clear();
    log.clear();
    QCoreApplication::processEvents();
    EXPECT_TRUE(log.isEmpty());
}

// A screen reader reads the characters a name holds, not its mapped form.
TEST_F(ListViewAccessible, MappedCharactersAreReadAsTheCharactersTheyHold)
{
    add(QStringLiteral("pipe\uF07C\uF022quote\uF022.jpg"));
    QAccessibleTableInterface* table = iface->tableInterface();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->cellAt(3, 0)->text(QAccessible::Name), QStringLiteral("pipe|\"quote\".jpg"));
    list.setView(2);
    EXPECT_EQ(children().value(3), QStringLiteral("item pipe|\"quote\".jpg"));
}

}  // namespace
}  // namespace qm::test
