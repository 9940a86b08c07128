// Malformed and truncated files and two Debian test corpora, at full size and at the preview's size: each
// ends as a picture or as 481, never as a crash, a hang or another number.
#include "support/fixture.h"
#include "support/load_outcome.h"
#include "support/netpbm.h"
#include "support/watchdog.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QImageWriter>

#include <gtest/gtest.h>

namespace qm::test {
namespace {

// An empty target means full size. Each row carries its own copy of the name and path.
struct MalformedFile {
    std::string name;
    QByteArray path;
    QSize target;
};

void PrintTo(const MalformedFile& c, std::ostream* os) { *os << c.name; }

// Test names may hold only ASCII letters, digits and underscores, and isLetterOrNumber alone would
// let accented letters through. "a-b.png" becomes "a_b_png".
std::string rowName(const QString& text)
{
    std::string out;
    for (const QChar c : text) out += c.isLetterOrNumber() && c.unicode() < 128 ? char(c.unicode()) : '_';
    return out;
}

// Every file under a folder (and its subfolders), loaded both ways.
void addFilesUnder(std::vector<MalformedFile>& rows, const QString& folder, const QString& rowPrefix)
{
    QStringList files;
    for (QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) files << it.next();
    // The iterator promises no order; sorting keeps the rows the same from run to run.
    files.sort();
    for (const QString& file : files) {
        const QByteArray path = QFile::encodeName(file);
        // Drops the folder and the slash after it, so "a.gif" under "fail" becomes "fail_a_gif".
        // This relies on the folder being given without a trailing slash.
        const std::string name = rowName(rowPrefix + QLatin1Char('_') + file.mid(folder.size() + 1));
        rows.push_back({name + "_full", path, QSize()});
        rows.push_back({name + "_preview", path, kPreviewBox});
    }
}

// Debian's gdk-pixbuf malformed-image folders.
std::vector<MalformedFile> gdkPixbufFiles()
{
    std::vector<MalformedFile> rows;
    const QString base = QStringLiteral("/usr/libexec/installed-tests/gdk-pixbuf/test-images/");
    for (const QString& folder : {QStringLiteral("fail"), QStringLiteral("randomly-modified")})
        addFilesUnder(rows, base + folder, folder);
    // A folder that does not exist adds no rows, so the list is empty where the package is absent.
    return rows;
}

class CorpusFiles : public ::testing::TestWithParam<MalformedFile> {};

TEST_P(CorpusFiles, PictureOr481)
{
    // The target and the watchdog are declared before the load so that both are alive while it
    // runs; loadFile itself is given only the path.
    const TargetSize target(GetParam().target);
    const Watchdog watchdog(GetParam().name);
    const LoadOutcome out = loadFile(GetParam().path);
    // Success with a null image fails the test as well, not just an unexpected failure number.
    EXPECT_TRUE(out.failure == kErrInvalidPicture || (out.failure == 0 && !out.image.isNull())) << out.failure;
}

// The folders are listed when the tests are registered, before any of them runs.
INSTANTIATE_TEST_SUITE_P(GdkPixbuf, CorpusFiles, ::testing::ValuesIn(gdkPixbufFiles()),
                         [](const ::testing::TestParamInfo<MalformedFile>& row) { return row.param.name; });

// Debian's libjxl-testdata: JPEG XL files (some from libjxl's own fuzzing) and
// the pictures they were made from, in many formats.
std::vector<MalformedFile> libjxlTestdata()
{
    std::vector<MalformedFile> rows;
    addFilesUnder(rows, QStringLiteral("/usr/share/libjxl-testdata"), QStringLiteral("jxl"));
    return rows;
}

INSTANTIATE_TEST_SUITE_P(LibjxlTestdata, CorpusFiles, ::testing::ValuesIn(libjxlTestdata()),
                         [](const ::testing::TestParamInfo<MalformedFile>& row) { return row.param.name; });
// Without this, googletest adds a failing test for a parameterized suite that ends up with no
// rows.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(CorpusFiles);  // neither package installed

// A noisy picture, so that every format needs all of its data.
QImage noise()
{
    // Neither side is a multiple of 8, so formats that work in blocks or padded rows must also
    // handle partial ones.
    QImage image(97, 61, QImage::Format_RGB32);
    quint32 state = 12345;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // Unsigned arithmetic wraps, and the fixed start repeats the same pixels on every run.
            // Red and green take the top two bytes; blue is a plain ramp from 0 to 192.
            state = state * 1103515245u + 12345u;
            image.setPixel(x, y, qRgb(int(state >> 24), int(state >> 16) & 0xFF, x * 2));
        }
    return image;
}

QByteArray written(const char* format)
{
    if (qstrcmp(format, "pcx") == 0) return convertPpm(QStringLiteral("ppmtopcx"), {QStringLiteral("-24bit")}, noise());
    // A GIF palette holds at most 256 colours, so the noise is first reduced to an indexed image
    // and then turned back into RGB for the converter.
    if (qstrcmp(format, "gif") == 0) return convertPpm(QStringLiteral("ppmtogif"), {}, noise().convertToFormat(QImage::Format_Indexed8).convertToFormat(QImage::Format_RGB32));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The result of write is not checked here: a format that cannot be written leaves the array
    // empty, which the test asserts against before cutting.
    QImageWriter(&buffer, format).write(noise());
    return bytes;
}

class TruncatedFiles : public ::testing::TestWithParam<std::tuple<const char*, int>> {};

TEST_P(TruncatedFiles, PictureOr481)
{
    const auto [format, percent] = GetParam();
    const QByteArray whole = written(format);
    ASSERT_FALSE(whole.isEmpty());
    Sandbox box;
    // Integer division rounds down, so at least one byte is lost at every percentage used: 99% of
    // 250 bytes keeps 247, and 1% keeps 2.
    box.add("cut", whole.left(whole.size() * percent / 100));
    // The same cut file is loaded twice, first at full size and then for the preview box.
    for (const QSize& size : {QSize(), kPreviewBox}) {
        const TargetSize target(size);
        const Watchdog watchdog(std::string(format) + " cut to " + std::to_string(percent) + "%");
        const LoadOutcome out = loadFile(box.path("cut"));
        EXPECT_TRUE(out.failure == kErrInvalidPicture || (out.failure == 0 && !out.image.isNull())) << out.failure;
    }
}

// Each format is paired with each percentage, giving 35 rows with names such as "png_50".
INSTANTIATE_TEST_SUITE_P(Loader, TruncatedFiles,
                         ::testing::Combine(::testing::Values("bmp", "png", "jpeg", "gif", "tiff", "webp", "pcx"),
                                            ::testing::Values(1, 10, 50, 90, 99)),
                         [](const ::testing::TestParamInfo<std::tuple<const char*, int>>& row) {
                             return std::string(std::get<0>(row.param)) + "_" + std::to_string(std::get<1>(row.param));
                         });

}  // namespace
}  // namespace qm::test
