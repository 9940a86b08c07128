// A folder's shared listing: one pass per folder open, a new one once the
// folder changed, every entry with its kind, and lookups on request.
#include "platform/io/folder_read.h"
#include "support/fixture.h"
#include "support/watchdog.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <dirent.h>
#include <set>
#include <unistd.h>

namespace qm::io {
namespace {

// Runs folder listings against real files in a sandbox: when a listing is shared or made anew,
// what it says of each entry, how asked lookups end, and what a missing folder gives. Tests get a
// read from FolderRead::of, wait for it to complete, and only then collect its entries from index
// 0, since entries taken earlier could be a part of the folder.
void waitComplete(const FolderRead& read)
{
    const test::Watchdog watchdog("a local folder's listing");
    while (!read.waitComplete(100)) {
    }
}

// Returns a set because a folder's entries come in no fixed order; comparing it with the expected
// names needs no sorting.
std::set<std::string> namesOf(const FolderRead& read)
{
    std::vector<FolderRead::Entry*> entries;
    read.readyFrom(0, entries);
    std::set<std::string> names;
    for (const FolderRead::Entry* entry : entries) names.insert(entry->name);
    return names;
}

// The pointer leads to the read's own entry, not a copy, so later changes of its state show
// through it. A name that is not listed gives nullptr.
const FolderRead::Entry* entryNamed(const FolderRead& read, const std::string& name)
{
    std::vector<FolderRead::Entry*> entries;
    read.readyFrom(0, entries);
    for (const FolderRead::Entry* entry : entries)
        if (entry->name == name) return entry;
    return nullptr;
}

TEST(FolderRead, OpeningAFolderAgainAtOnceCostsNoSecondPassUntilItChanges)
{
    test::Sandbox box{"a.jpg", "b.gif"};
    // The count covers the whole process and other tests add to it, so only the difference from
    // here on means anything.
    const uint64_t before = FolderRead::passesBegun();
    const auto first = FolderRead::of(box.root());
    waitComplete(*first);
    const auto second = FolderRead::of(box.root());
    EXPECT_EQ(second, first);
    EXPECT_EQ(FolderRead::passesBegun(), before + 1);
    EXPECT_EQ(namesOf(*first), (std::set<std::string>{"a.jpg", "b.gif"})) << "no . or ..";

    box.add("c.bmp");
    const auto third = FolderRead::of(box.root());
    EXPECT_NE(third, first) << "a file added since needs a new pass";
    waitComplete(*third);
    EXPECT_EQ(namesOf(*third), (std::set<std::string>{"a.jpg", "b.gif", "c.bmp"}));
}

TEST(FolderRead, EachEntryComesWithItsKindAndLinksWithWhereTheyLead)
{
    test::Sandbox box{"sub/", "file.jpg"};
    // Link targets are relative and resolve from the folder that holds the link, so "sub" means
    // the sandbox's own subfolder.
    ASSERT_EQ(::symlink("sub", box.path("to-sub").constData()), 0);
    ASSERT_EQ(::symlink("file.jpg", box.path("to-file").constData()), 0);
    ASSERT_EQ(::symlink("nowhere", box.path("dangling").constData()), 0);
    const auto read = FolderRead::of(box.root());
    waitComplete(*read);
    struct Row {
        const char* name;
        unsigned char type;
        bool leadsToFolder;
    };
    // The type is that of the entry itself, so a link stays DT_LNK wherever it points;
    // leadsToFolder follows the link, and a dangling one leads to no folder.
    for (const Row& row : {Row{"sub", DT_DIR, true}, Row{"file.jpg", DT_REG, false}, Row{"to-sub", DT_LNK, true},
                           Row{"to-file", DT_LNK, false}, Row{"dangling", DT_LNK, false}}) {
        const FolderRead::Entry* entry = entryNamed(*read, row.name);
        ASSERT_NE(entry, nullptr) << row.name;
        EXPECT_EQ(entry->type, row.type) << row.name;
        EXPECT_EQ(entry->leadsToFolder, row.leadsToFolder) << row.name;
    }
}

TEST(FolderRead, AskedLookupsEndWithTheFilesOwnAnswers)
{
    test::Sandbox box{"small", "big"};
    box.add("big", QByteArray(5000, 'x'));
    const auto read = FolderRead::of(box.root());
    waitComplete(*read);
    std::vector<FolderRead::Entry*> entries;
    read->readyFrom(0, entries);
    ASSERT_EQ(entries.size(), 2u);
    // The file goes before it is looked at: the lookup says so, the entry keeps its name.
    ASSERT_EQ(::unlink(box.path("small").constData()), 0);
    read->lookUp(entries);
    const test::Watchdog watchdog("two lookups");
    // A failed lookup has to end this loop too, so LookFailed must not order below Looked;
    // otherwise the wait for "small" would go on until the watchdog.
    for (const FolderRead::Entry* entry : entries)
        while (entry->state.load() < FolderRead::Entry::Looked) read->waitBeyond(read->version(), 50);
    const FolderRead::Entry* big = entryNamed(*read, "big");
    const FolderRead::Entry* small = entryNamed(*read, "small");
    EXPECT_EQ(big->state.load(), FolderRead::Entry::Looked);
    ASSERT_NE(big->st, nullptr);
    EXPECT_EQ(big->st->st_size, 5000);
    EXPECT_EQ(small->state.load(), FolderRead::Entry::LookFailed);
}

TEST(FolderRead, AFolderThatCannotBeOpenedIsCompleteWithItsError)
{
    test::Sandbox box;
    // Even a folder that cannot be opened gives a read that completes, so waiters end and find the
    // reason in openError.
    const auto read = FolderRead::of(box.path("missing"));
    waitComplete(*read);
    EXPECT_EQ(read->openError(), ENOENT);
    EXPECT_TRUE(namesOf(*read).empty());
}

}  // namespace
}  // namespace qm::io
