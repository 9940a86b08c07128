// Text colours for the backgrounds the window sets: the theme's where they
// read, else black or white; a control's own text colour always wins.
#include "platform/forms/form.h"
#include "platform/forms/label.h"
#include "platform/forms/readable_text.h"
#include "support/qt_printers.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <ostream>

namespace qm::test {
namespace {

// Checks the text colour chosen for a background in three layers: the pure choice on a palette
// through a table of cases, the contrast measure behind it, and labels on a form under a dark
// application palette. Each table row gives a theme colour and a background, and the colour that
// must come out: the theme's own or black or white. The last test changes the application palette,
// which the whole process shares, and puts it back at its end.
struct TextCase {
    const char* name;
    QColor theme;       // the theme's text colour
    QColor background;  // the control's
    QColor expected;
};

// Found by googletest through argument-dependent lookup, so a failing row prints its name and not
// the raw bytes of the struct.
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class ReadableText : public ::testing::TestWithParam<TextCase> {};

TEST_P(ReadableText, ReadsOnTheBackground)
{
    const TextCase& p = GetParam();
    QPalette palette;
    // Without a group, setColor writes the active, inactive and disabled colours together, so all
    // nine values checked below start as the theme's.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, p.theme);
    ReadableTextOn(palette, p.background);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            EXPECT_EQ(palette.color(group, role), p.expected) << "group " << int(group) << " role " << int(role);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadableText,
    ::testing::Values(TextCase{"dark_theme_on_white", QColor(255, 255, 255), QColor(255, 255, 255), Qt::black},
                      TextCase{"dark_theme_on_tooltip_yellow", QColor(249, 249, 249), QColor(255, 255, 225), Qt::black},
                      TextCase{"light_theme_kept", QColor(32, 32, 32), QColor(255, 255, 255), QColor(32, 32, 32)},
                      // 4.48:1, just short of the 4.5 that text needs.
                      TextCase{"grey_just_too_light", QColor(0x77, 0x77, 0x77), QColor(255, 255, 255), Qt::black},
                      TextCase{"grey_just_dark_enough", QColor(0x76, 0x76, 0x76), QColor(255, 255, 255),
                               QColor(0x76, 0x76, 0x76)},
                      TextCase{"dark_text_on_dark_blue", QColor(0, 0, 0), QColor(0, 0, 192), Qt::white}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(ContrastRatio, SpansOneToTwentyOne)
{
    // The measure adds 0.05 to both luminances, so black and white give 1.05 / 0.05 = 21,
    // whichever colour comes first.
    EXPECT_DOUBLE_EQ(ContrastRatio(Qt::black, Qt::white), 21.0);
    EXPECT_DOUBLE_EQ(ContrastRatio(Qt::white, Qt::black), 21.0);
    EXPECT_DOUBLE_EQ(ContrastRatio(QColor(90, 10, 200), QColor(90, 10, 200)), 1.0);
}

// Under a dark application palette a control given only a background reads;
// one given its text colour keeps it, before or after the background.
TEST(ReadableTextOnControls, BackgroundWithoutTextColour)
{
    const QPalette previous = QApplication::palette();
    QPalette dark = previous;
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        dark.setColor(role, QColor(255, 255, 255));
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button})
        dark.setColor(role, QColor(48, 47, 46));
    // Set before the form and labels exist, so that they start out with white text.
    QApplication::setPalette(dark);
    {
        // The inner block destroys the labels and the form while the dark palette still holds,
        // before the old one returns.
        Form form;
        Label plain(form);
        Label ownFirst(form);
        Label ownAfter(form);
        plain.setBackColor(QColor(255, 255, 225));
        ownFirst.setForeColor(QColor(128, 0, 0));
        ownFirst.setBackColor(QColor(255, 255, 225));
        ownAfter.setBackColor(QColor(255, 255, 225));
        ownAfter.setForeColor(QColor(0, 0, 192));
        // White on this pale yellow is close to 1:1, so the label falls back to black.
        EXPECT_EQ(plain.widget()->palette().color(QPalette::WindowText), QColor(Qt::black));
        EXPECT_EQ(plain.widget()->palette().color(QPalette::Text), QColor(Qt::black));
        EXPECT_EQ(ownFirst.widget()->palette().color(QPalette::WindowText), QColor(128, 0, 0));
        EXPECT_EQ(ownAfter.widget()->palette().color(QPalette::WindowText), QColor(0, 0, 192));
    }
    QApplication::setPalette(previous);
}

}  // namespace
}  // namespace qm::test
