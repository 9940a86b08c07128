// Values to text by the locale's rules: short date, time with seconds, midnight
// left out; numbers without separators.
#include "platform/scripting/variant_text.h"

#include <QDateTime>
#include <QLocale>

#include <gtest/gtest.h>

namespace qm::test {
namespace {

struct DateCase {
    const char* name;
    QLocale::Language language;
    QLocale::Territory territory;
    QTime time;
    const char* text;  // of 14 January 2005 at that time
};
void PrintTo(const DateCase& c, std::ostream* os) { *os << c.name; }

class DateText : public ::testing::TestWithParam<DateCase> {
protected:
    void TearDown() override { QLocale::setDefault(previous_); }

private:
    QLocale previous_;
};

TEST_P(DateText, InTheLocaleFormats)
{
    const DateCase& c = GetParam();
    QLocale::setDefault(c.language == QLocale::C ? QLocale::c() : QLocale(c.language, c.territory));
    EXPECT_EQ(CStr(QDateTime(QDate(2005, 1, 14), c.time)), QString::fromUtf8(c.text));
}

INSTANTIATE_TEST_SUITE_P(
    Locales, DateText,
    ::testing::Values(
        DateCase{"c_locale", QLocale::C, QLocale::AnyTerritory, QTime(18, 42, 7), "14/01/2005 18:42:07"},
        DateCase{"c_locale_midnight", QLocale::C, QLocale::AnyTerritory, QTime(0, 0), "14/01/2005"},
        DateCase{"c_locale_second_after_midnight", QLocale::C, QLocale::AnyTerritory, QTime(0, 0, 1), "14/01/2005 00:00:01"},
        DateCase{"spain", QLocale::Spanish, QLocale::Spain, QTime(18, 42, 7), "14/1/2005 18:42:07"},
        DateCase{"spain_midnight", QLocale::Spanish, QLocale::Spain, QTime(0, 0), "14/1/2005"},
        DateCase{"spain_morning", QLocale::Spanish, QLocale::Spain, QTime(9, 5, 3), "14/1/2005 9:05:03"},
        DateCase{"united_states", QLocale::English, QLocale::UnitedStates, QTime(18, 42, 7), "1/14/2005 6:42:07 PM"},
        DateCase{"germany", QLocale::German, QLocale::Germany, QTime(18, 42, 7), "14.01.2005 18:42:07"},
        DateCase{"finland_dotted_time", QLocale::Finnish, QLocale::Finland, QTime(18, 42, 7), "14.1.2005 18.42.07"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(ValueText, NumbersHaveNoSeparators)
{
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(CStr(QVariant::fromValue(qint64(0))), QStringLiteral("0"));
    EXPECT_EQ(CStr(QVariant::fromValue(qint64(5368709120))), QStringLiteral("5368709120"));
    EXPECT_EQ(CStr(QVariant(48213)), QStringLiteral("48213"));
    EXPECT_EQ(CStr(QVariant(1234567.5)), QStringLiteral("1234567.5"));
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    EXPECT_EQ(CStr(QVariant(1234567.5)), QStringLiteral("1234567,5"));
    QLocale::setDefault(previous);
}

TEST(ValueText, OtherValues)
{
    EXPECT_EQ(CStr(QVariant(QStringLiteral("Imagen JPEG"))), QStringLiteral("Imagen JPEG"));
    EXPECT_EQ(CStr(QVariant(true)), QStringLiteral("True"));
    EXPECT_EQ(CStr(QVariant()), QString());
}

}  // namespace
}  // namespace qm::test
