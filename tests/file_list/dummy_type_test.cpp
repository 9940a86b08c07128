// A file whose type name is "dummy" takes the seed image of the cache without
// any drawing. The real MIME database has no such type, so this program adds
// one in a private data folder before anything reads the database.
#include "app_support/explorer_fixture.h"

#include <QDir>
#include <QFile>

#include <cstdlib>
#include <unistd.h>

namespace qm::test {
namespace {

using namespace Qt::StringLiterals;

// Runs before main: XDG_DATA_HOME points at a temporary folder whose MIME
// package describes "*.dmy" as "Dummy".
class DummyMimeType {
public:
    DummyMimeType()
    {
        QByteArray pattern = QFile::encodeName(QDir::tempPath()) + "/quelmaro-mime-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) return;
        root_ = QFile::decodeName(pattern);
        QDir().mkpath(root_ + u"/mime/packages"_s);
        QFile package(root_ + u"/mime/packages/dummy.xml"_s);
        if (!package.open(QIODevice::WriteOnly)) return;
        package.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<mime-info xmlns="http://www.freedesktop.org/standards/shared-mime-info">
  <mime-type type="application/x-quelmaro-dummy">
    <comment>Dummy</comment>
    <glob pattern="*.dmy"/>
  </mime-type>
</mime-info>
)");
        qputenv("XDG_DATA_HOME", QFile::encodeName(root_));
    }
    ~DummyMimeType()
    {
        if (!root_.isEmpty()) QDir(root_).removeRecursively();
    }

private:
    QString root_;
};
const DummyMimeType kDummyMimeType;

class DummyTypeTest : public ExplorerTest {};

TEST_F(DummyTypeTest, FileTypedDummyTakesTheSeedImage)
{
    c.add("nada.dmy");
    c.add("otro.DMY");
    start();
    window->Combo1.setListIndex(kAllFiles);
    ASSERT_EQ(entries(), (QStringList{u"nada.dmy"_s, u"otro.dmy"_s}));
    auto& items = window->ListView1.listItems();
    for (int i = 1; i <= items.Count(); ++i) {
        EXPECT_EQ(items(i).SubItems(2), u"dummy"_s);
        EXPECT_EQ(items(i).SmallIcon(), u"dummy"_s);
    }
    EXPECT_EQ(window->ImageList1.listImages().Count(), 1) << "nothing drawn or added";
}

}  // namespace
}  // namespace qm::test
