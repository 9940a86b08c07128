// The six-line properties text.
#include "app_support/explorer_fixture.h"
#include "platform/forms/automation.h"
#include "platform/scripting/variant_text.h"

#include <QDateTime>
#include <QLocale>

#include <fcntl.h>
#include <unistd.h>
#include <sys/stat.h>

namespace qm::test {
namespace {

// Sets a file's access and modification times to local date-times.
void setTimes(const QByteArray& path, const QDateTime& accessed, const QDateTime& modified)
{
    // utimensat expects the access time first and the modification time second. The nanoseconds
    // are zero, so the times are whole seconds.
    const timespec times[2] = {{static_cast<time_t>(accessed.toSecsSinceEpoch()), 0},
                               {static_cast<time_t>(modified.toSecsSinceEpoch()), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.constData(), times, 0), 0);
}

// Dates turn into text by way of the default locale, so it is fixed for these tests and set to the
// C locale afterwards. The two helpers fetch the values that the tests do not choose themselves.
class PropertiesTextTest : public ExplorerTest {
protected:
    void SetUp() override
    {
        ExplorerTest::SetUp();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));  // day/month/year, 24 hours
    }
    void TearDown() override
    {
        QLocale::setDefault(QLocale::c());
        ExplorerTest::TearDown();
    }
    // utimensat cannot set a creation time, so the expected text asks the FileSystemObject for it
    // and formats it with CStr.
    QString created(const QString& windowsPath)
    {
        const Object file = ToObject(CreateObject(QStringLiteral("Scripting.FileSystemObject"))
                                         ->Invoke(QStringLiteral("GetFile"), {windowsPath}));
        return CStr(file->Invoke(QStringLiteral("DateCreated")));
    }
    QString type(const QString& windowsPath)
    {
        const Object file = ToObject(CreateObject(QStringLiteral("Scripting.FileSystemObject"))
                                         ->Invoke(QStringLiteral("GetFile"), {windowsPath}));
        return CStr(file->Invoke(QStringLiteral("Type")));
    }
};

TEST_F(PropertiesTextTest, WorkedExampleLineByLine)
{
    c.add("Playa de arena.jpg", QByteArray(48213, 'x'));
    // An access time of exactly midnight is shown as the date alone, 26/02/2005, while the
    // modification time keeps its 18:42:07.
    setTimes(c.path("Playa de arena.jpg"), QDateTime(QDate(2005, 2, 26), QTime(0, 0)),
             QDateTime(QDate(2005, 1, 14), QTime(18, 42, 7)));
    start();
    // The list shows the name in lower case although the file on disk starts with a capital.
    selectEntry(QStringLiteral("playa de arena.jpg"));
    window->ListView1_Click();

    const QString path = QStringLiteral("C:\\\\playa de arena.jpg");
    const QString text = window->Text1.Text();
    // Every label is padded to 33 characters. Six labels make 198, six line ends 12, and the name,
    // modification time, access date and size 18 + 19 + 10 + 11 = 58: 268 in all without the
    // creation time and the type.
    const QString expected =
        QStringLiteral(" Nombre del archivo:             Playa De Arena.jpg\r\n") +
        QStringLiteral(" Fecha/Hora de creaci\u00F3n:         ") + created(path) + QStringLiteral("\r\n") +
        QStringLiteral(" Fecha/Hora \u00FAltima modificaci\u00F3n: 14/01/2005 18:42:07\r\n") +
        QStringLiteral(" Fecha/Hora \u00FAltimo acceso:       26/02/2005\r\n") +
        QStringLiteral(" Tama\u00F1o del archivo:             48213 Bytes\r\n") +
        QStringLiteral(" T\u00EDpo de archivo:                ") + type(path) + QStringLiteral("\r\n");
    EXPECT_EQ(text, expected);
    // With a creation time of day and the type named "Imagen JPEG" it is 298 characters.
    EXPECT_EQ(text.size() - created(path).size() - type(path).size(), 298 - 19 - 11);
    // Index 32 is the last column of the padded label, so each value starts at index 33.
    for (const QString& line : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        EXPECT_EQ(line.at(32), QLatin1Char(' ')) << line.toStdString();
}

TEST_F(PropertiesTextTest, EmptyFileHasZeroBytes)
{
    c.add("vacio.gif");
    start();
    // Chosen before the selection, so that the list holds the .gif entry when it is looked up.
    window->Combo1.setListIndex(kGif);
    selectEntry(QStringLiteral("vacio.gif"));
    window->ListView1_Click();
    EXPECT_TRUE(window->Text1.Text().contains(QStringLiteral(" Tama\u00F1o del archivo:             0 Bytes\r\n")));
}

TEST_F(PropertiesTextTest, ProperCaseOfTheName)
{
    for (const char* name : {"mi foto de playa.gif", "fiesta-noche_2.gif", "2x fotos.gif"}) c.add(name, "x");
    start();
    window->Combo1.setListIndex(kGif);
    // Only a blank starts a new word: the n after the hyphen stays small, and so does the x after
    // the digit 2. The extension is left as it is.
    const std::pair<const char*, const char*> cases[] = {
        {"mi foto de playa.gif", "Mi Foto De Playa.gif"},
        {"fiesta-noche_2.gif", "Fiesta-noche_2.gif"},
        {"2x fotos.gif", "2x Fotos.gif"},
    };
    for (const auto& [entry, shown] : cases) {
        selectEntry(QString::fromUtf8(entry));
        window->ListView1_Click();
        EXPECT_TRUE(window->Text1.Text().startsWith(QStringLiteral(" Nombre del archivo:             ") +
                                                    QString::fromUtf8(shown) + QStringLiteral("\r\n")))
            << entry;
    }
}

TEST_F(PropertiesTextTest, FailureLeavesTheTextUntouched)
{
    c.add("a.jpg", "x");
    c.add("b.jpg", "y");
    // The list is filled while b.jpg still exists, so its entry can be selected after the file is
    // gone.
    start();
    selectEntry(QStringLiteral("a.jpg"));
    window->ListView1_Click();
    const QString before = window->Text1.Text();
    // Two empty texts would be equal as well and prove nothing.
    ASSERT_FALSE(before.isEmpty());
    ::unlink(c.path("b.jpg").constData());
    selectEntry(QStringLiteral("b.jpg"));
    window->ListView1_Click();
    EXPECT_EQ(window->Text1.Text(), before);
}

}  // namespace
}  // namespace qm::test
