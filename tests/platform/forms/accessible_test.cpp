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

// Queries the controls through Qt's accessibility interfaces, as a screen reader would, instead of
// through the controls' own methods. Each test builds a Form with its controls, sets captions,
// entries or handlers, and then reads names, descriptions, roles, relations and actions from the
// interface of the underlying widget.
QAccessibleInterface* accessible(Control& control) { return QAccessible::queryAccessibleInterface(control.widget()); }

TEST(AccessibleNames, AControlIsNamedAfterItsLabelsCaption)
{
    const struct {
        const char* caption;
        const char* name;
    } cases[] = {
        {"Tipo de archivo:", "Tipo de archivo"},
        {" PROPIEDADES DEL ARCHIVO :", "PROPIEDADES DEL ARCHIVO"},
        {"Vista: previa", "Vista: previa"},
        {":\t Nombre :\n", "Nombre"},
    };
    // Colons and white space are stripped from both ends of the caption, however they are mixed:
    // ":\t Nombre :\n" becomes "Nombre". A colon inside the text stays, as in "Vista: previa".
    for (const auto& c : cases) {
        Form form;
        Label label(form);
        TextBox text(form);
        label.setCaption(QString::fromUtf8(c.caption));
        NameAfterLabel(text, label);
        QAccessibleInterface* iface = accessible(text);
        EXPECT_EQ(iface->text(QAccessible::Name), QString::fromUtf8(c.name)) << c.caption;
        // Besides the copied name there must be exactly one label relation, and it has to lead
        // back to the label's own widget.
        const auto labelledBy = iface->relations(QAccessible::Label);
        ASSERT_EQ(labelledBy.size(), 1) << c.caption;
        EXPECT_EQ(labelledBy.at(0).first->object(), label.widget());
    }
}

// Qt names a combo box by its current entry on Linux; its own name is the description.
TEST(AccessibleNames, AComboBoxKeepsItsEntryAsNameAndTellsItsOwnInTheDescription)
{
    Form form;
    ComboBox combo(form);
    combo.AddItem(QStringLiteral("Archivos Jpg"));
    combo.setListIndex(0);
    // The name set here must not replace the selected entry as the accessible name, or the user
    // would no longer hear which entry is chosen.
    SetAccessibleName(combo, QStringLiteral("Tipo de archivo"));
    QAccessibleInterface* iface = accessible(combo);
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("Archivos Jpg"));
    EXPECT_EQ(iface->text(QAccessible::Description), QStringLiteral("Tipo de archivo"));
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
    QAccessibleActionInterface* actions = picture->actionInterface();
    ASSERT_NE(actions, nullptr);
    ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    // The press is only queued here. The click arrives once the event loop runs, so the count is
    // still 0 after doAction returns and becomes 1 after processEvents(). A handler that opens
    // something therefore cannot hold up the request of the assistive technology.
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(clicks, 0) << "not inside the caller's request";
    QCoreApplication::processEvents();
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace qm::test
