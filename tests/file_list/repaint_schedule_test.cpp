// Forced repaints during a scan: one after every 25 entries the search returns
// ("." and ".." counted), none after the last.
#include "app_support/explorer_fixture.h"

#include <QAbstractScrollArea>
#include <QEvent>

#include <ostream>
#include <vector>

namespace qm::test {
namespace {

using namespace Qt::StringLiterals;

// Notes how many entries the list holds each time its viewport paints.
class PaintRecorder : public QObject {
public:
    explicit PaintRecorder(ListView& list) : list_(list)
    {
        auto* view = qobject_cast<QAbstractScrollArea*>(list.widget());
        viewport_ = view != nullptr ? view->viewport() : nullptr;
        if (viewport_ != nullptr) viewport_->installEventFilter(this);
    }
    ~PaintRecorder() override
    {
        if (viewport_ != nullptr) viewport_->removeEventFilter(this);
    }
    bool found() const { return viewport_ != nullptr; }
    std::vector<int> counts;  // std::vector: QList<int> == of empty lists is UB in Qt 6.4

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == viewport_ && event->type() == QEvent::Paint) counts.push_back(list_.listItems().Count());
        return false;
    }

private:
    ListView& list_;
    QWidget* viewport_ = nullptr;
};

struct RepaintCase {
    const char* name;
    int filter;
    int pictures;    // .jpg files
    int others;      // .txt files
    std::vector<int> at;  // entries listed at each forced repaint
};
void PrintTo(const RepaintCase& row, std::ostream* os) { *os << row.name; }

class RepaintScheduleTest : public ExplorerTest, public ::testing::WithParamInterface<RepaintCase> {};

TEST_P(RepaintScheduleTest, RepaintsAfterEveryBatchAndNotAfterTheLast)
{
    const RepaintCase& row = GetParam();
    // A repaint shows only what changed on screen. The 31st file made sorts
    // first, so the second batch changes the top rows whether the search
    // returns the files in the order they were made or in the reverse order.
    for (int i = 0; i < row.pictures + row.others; ++i)
        c.add((i == 30 ? QByteArray("0000") : QByteArray::number(1000 + i)) + (i < row.pictures ? ".jpg" : ".txt"));
    start();
    window->Combo1.setListIndex(kPcx);  // an empty list: paints during the yields show 0
    ASSERT_EQ(window->ListView1.listItems().Count(), 0);
    PaintRecorder recorder(window->ListView1);
    ASSERT_TRUE(recorder.found());
    CallLog::clear();

    window->Combo1.setListIndex(row.filter);

    EXPECT_EQ(window->ListView1.listItems().Count(), row.filter == kAllFiles ? row.pictures + row.others : row.pictures);
    EXPECT_EQ(CallLog::count(u"UpdateWindow"_s), int(row.at.size()));
    std::vector<int> forced = recorder.counts;
    std::erase(forced, 0);
    EXPECT_EQ(forced, row.at);
}

// With "*.*" the search returns "." and ".." first: the 25th entry returned is
// the 23rd file.
const RepaintCase kRepaintCases[] = {
    {"Jpg24", kJpg, 24, 5, {}},
    {"Jpg25", kJpg, 25, 5, {25}},
    {"Jpg50", kJpg, 50, 0, {25, 50}},
    {"Jpg60", kJpg, 60, 10, {25, 50}},
    {"AllFiles22", kAllFiles, 12, 10, {}},
    {"AllFiles23", kAllFiles, 13, 10, {23}},
    {"AllFiles60", kAllFiles, 30, 30, {23, 48}},
};

INSTANTIATE_TEST_SUITE_P(FileList, RepaintScheduleTest, ::testing::ValuesIn(kRepaintCases),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace qm::test
