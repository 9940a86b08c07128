// What assistive technologies read for the forms controls: names after the
// labels beside them, the window's and the picture's roles, and the picture's
// press action.
#include "support/qt_printers.h"
#include "platform/forms/accessible_name.h"
#include "platform/forms/combo_box.h"
#include "platform/forms/form.h"
#include "platform/forms/image_control.h"
#include "platform/forms/label.h"
#include "platform/forms/text_box.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QWidget>

#include <gtest/gtest.h>

namespace qm::test {
namespace {

// Qt keeps the returned interface in its own cache, so callers must not delete it.
QAccessibleInterface* accessible(Control& control) { return QAccessible::queryAccessibleInterface(control.widget()); }

TEST(AccessibleNames, AControlIsNamedAfterItsLabelsCaption)
{
    // Colons and white space go from both ends of the caption, in whatever mix they come: ":\t
    // Nombre :\n" leaves "Nombre". A colon inside the text stays, as in "Vista: previa".
    const struct {
        const char* caption;
        const char* name;
    } cases[] = {
        {"Tipo de archivo:", "Tipo de archivo"},
        {" PROPIEDADES DEL ARCHIVO :", "PROPIEDADES DEL ARCHIVO"},
        {"Vista: previa", "Vista: previa"},
        {":\t Nombre :\n", "Nombre"},
    };
    // A new form for each row keeps an earlier row's label out of the relation count below.
    for (const auto& c : cases) {
        Form form;
        Label label(form);
        TextBox text(form);
        label.setCaption(QString::fromUtf8(c.caption));
        NameAfterLabel(text, label);
        QAccessibleInterface* iface = accessible(text);
        EXPECT_EQ(iface->text(QAccessible::Name), QString::fromUtf8(c.name)) << c.caption;
        // Each relation pairs an interface with its kind; the one entry must lead back to the
        // label's own widget. The size is asserted first because at(0) on an empty list would
        // abort the whole run.
        const auto labelledBy = iface->relations(QAccessible::Label);
        ASSERT_EQ(labelledBy.size(), 1) << c.caption;
        EXPECT_EQ(labelledBy.at(0).first->object(), label.widget());
    }
}

// A drop-down list is a combo box named by its own name, whose value and text
// are the entry shown, with its entries as children and the shown one selected.
TEST(AccessibleNames, AComboBoxIsNamedByItsNameAndTellsItsEntryAsItsValue)
{
    Form form;
    ComboBox combo(form);
    for (const char* entry : {"Archivos Jpg", "Archivos Gif", "Todos los Archivos"}) combo.AddItem(QString::fromUtf8(entry));
    SetAccessibleName(combo, QStringLiteral("Tipo de archivo"));
    // Joins the names of all selected children with a bar, so no selection, or a second entry
    // still selected, differs from the single entry expected.
    const auto shown = [](QAccessibleInterface* box) {
        QStringList selected;
        for (int i = 0; i < box->childCount(); ++i)
            if (box->child(i)->state().selected) selected << box->child(i)->text(QAccessible::Name);
        return selected.join(u'|');
    };
    // The index moves forward and then back, so a value or selection left over from the previous
    // round would show up as a mismatch.
    for (const int index : {0, 2, 1}) {
        combo.setListIndex(index);
        QAccessibleInterface* iface = accessible(combo);
        const QString entry = combo.List(index);
        EXPECT_EQ(iface->role(), QAccessible::ComboBox);
        EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("Tipo de archivo"));
        EXPECT_EQ(iface->text(QAccessible::Description), QString());
        EXPECT_EQ(iface->text(QAccessible::Value), entry);
        ASSERT_NE(iface->textInterface(), nullptr);
        EXPECT_EQ(iface->textInterface()->text(0, iface->textInterface()->characterCount()), entry);
        ASSERT_EQ(iface->childCount(), 3);
        EXPECT_EQ(iface->child(index)->role(), QAccessible::ListItem);
        // Child and index must agree in both directions, and the child must name this same
        // interface as its parent, so a reader can walk the list up and down.
        EXPECT_EQ(iface->indexOfChild(iface->child(index)), index);
        EXPECT_EQ(iface->child(index)->parent(), iface);
        EXPECT_EQ(shown(iface), entry);
    }
}

TEST(AccessibleRoles, TheWindowIsAWindowAndThePictureAPictureThatOpensOnPress)
{
    Form form;
    ImageControl image(form);
    image.setBounds(0, 0, 1500, 750);
    int clicks = 0;
    image.Click = [&clicks] { ++clicks; };
    form.setCaption(QStringLiteral("Quelmaro"));
    form.Show();
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(form.widget());
    EXPECT_EQ(window->role(), QAccessible::Window);
    EXPECT_EQ(window->text(QAccessible::Name), QStringLiteral("Quelmaro"));

    QAccessibleInterface* picture = accessible(image);
    EXPECT_EQ(picture->role(), QAccessible::Graphic);
    // The two assertions end the test before a null interface is used or an action that is not
    // offered is requested.
    QAccessibleActionInterface* actions = picture->actionInterface();
    ASSERT_NE(actions, nullptr);
    ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    // The press only queues the click: the count is still 0 when doAction returns, and Click runs
    // once the event loop is processed, bringing it to 1. A Click handler that takes long
    // therefore does not hold up the caller that asked for the press.
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(clicks, 0) << "not inside the caller's request";
    QCoreApplication::processEvents();
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace qm::test
