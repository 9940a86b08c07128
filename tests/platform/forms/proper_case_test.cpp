// Proper case: words break only at blanks and NUL, tab, LF, VT, FF and CR.
#include "support/qt_printers.h"
#include "platform/core/ansi.h"
#include "platform/core/failure.h"
#include "platform/forms/runtime.h"

#include <gtest/gtest.h>

#include <ostream>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace qm::test {
namespace {

struct CaseRow {
    const char* name;
    QString in;
    QString out;
};
void PrintTo(const CaseRow& row, std::ostream* os) { *os << row.name; }

class ProperCase : public ::testing::TestWithParam<CaseRow> {};

TEST_P(ProperCase, Converts) { EXPECT_EQ(StrConv(GetParam().in, vbProperCase), GetParam().out); }

INSTANTIATE_TEST_SUITE_P(
    Table, ProperCase,
    ::testing::Values(
        CaseRow{"blanks", u"playa de arena.jpg"_s, u"Playa De Arena.jpg"_s},
        CaseRow{"several_words", u"mi foto de playa.gif"_s, u"Mi Foto De Playa.gif"_s},
        CaseRow{"hyphen_underscore_stop_join", u"fiesta-noche_2.jpg"_s, u"Fiesta-noche_2.jpg"_s},
        CaseRow{"leading_digit_keeps_rest_lower", u"2005 vERANO.JPG"_s, u"2005 Verano.jpg"_s},
        CaseRow{"digit_then_letters", u"12ab cd"_s, u"12ab Cd"_s},
        CaseRow{"upper_is_lowered", u"PLAYA DE ARENA"_s, u"Playa De Arena"_s},
        CaseRow{"control_breaks", u"a\tb\nc\vd\fe\rf"_s, u"A\tB\nC\vD\fE\rF"_s},
        CaseRow{"nul_breaks", QStringView(u"a\0b", 3).toString(), QStringView(u"A\0B", 3).toString()},
        CaseRow{"no_break_spaces_and_others_join", u"a\u00A0b,c(d"_s, u"A\u00A0b,c(d"_s},
        CaseRow{"accented", u"\u00E1rbol \u00D1and\u00FA"_s, u"\u00C1rbol \u00D1and\u00FA"_s},
        CaseRow{"double_blank_and_leading_blank", u" a  b"_s, u" A  B"_s},
        CaseRow{"empty", QString(), QString()}),
    [](const ::testing::TestParamInfo<CaseRow>& row) { return std::string(row.param.name); });

TEST(ProperCaseBytes, UndecodableBytesOfAFileNameSurvive)
{
    const QByteArray name("caf\xe9 \xff.jpg");
    EXPECT_EQ(ToAnsi(StrConv(FromAnsi(name), vbProperCase)), QByteArray("Caf\xe9 \xff.jpg"));
    // Lower case too: the list shows lower-cased names and opens files by them.
    EXPECT_EQ(ToAnsi(LCase(FromAnsi("FOT\xd3 \xe9T\xe9.JPG"))), QByteArray("fot\xd3 \xe9t\xe9.jpg"));
}

// LCase: only letters change, ASCII ones and others alike; the characters
// next to A-Z in ASCII stay.
TEST(LowerCase, LowersLettersOnly)
{
    const std::pair<QString, QString> rows[] = {
        {u"IMG_0001.JPG"_s, u"img_0001.jpg"_s},
        {u"already lower.jpg"_s, u"already lower.jpg"_s},
        {u"@AZ[`az{"_s, u"@az[`az{"_s},
        {u"FOTO \u00C1RBOL.JPG"_s, u"foto \u00E1rbol.jpg"_s},
        {QString(), QString()},
    };
    for (const auto& [in, out] : rows) {
        EXPECT_EQ(LCase(in), out) << in.toStdString();
        // A text handed over is lowered in its own buffer; one still shared is
        // copied first, so its other holder keeps the text.
        const QString held(in.constData(), in.size());
        QString shared = held;
        EXPECT_EQ(LCase(std::move(shared)), out) << in.toStdString();
        EXPECT_EQ(held, in);
        EXPECT_EQ(LCase(QString(in.constData(), in.size())), out) << in.toStdString();
    }
}

TEST(ProperCaseModes, OnlyProperCaseIsKnown)
{
    for (int mode : {0, 1, 2, 4}) {
        try {
            StrConv(u"a"_s, mode);
            ADD_FAILURE() << mode;
        } catch (const Failure& f) {
            EXPECT_EQ(f.number(), kErrInvalidProcedureCall);
        }
    }
}

}  // namespace
}  // namespace qm::test
