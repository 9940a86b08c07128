// A list filled with a forced repaint every few entries, as a scan fills it
// without yielding: the event loop is woken once for all of it, not at each
// repaint, and the scroll bar still comes and goes with the entries.
#include "list_view_fixture.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QScrollBar>

namespace qm::test {
namespace {

// Counts the queued calls the application delivers, whatever their receiver.
class QueuedCalls : public QObject {
public:
    QueuedCalls() { QCoreApplication::instance()->installEventFilter(this); }
    ~QueuedCalls() override { QCoreApplication::instance()->removeEventFilter(this); }
    QueuedCalls(const QueuedCalls&) = delete;
    QueuedCalls& operator=(const QueuedCalls&) = delete;
    bool eventFilter(QObject*, QEvent* event) override
    {
        count += event->type() == QEvent::MetaCall ? 1 : 0;
        return false;
    }
    int count = 0;
};

class ListViewWake : public ListViewFixture {
protected:
    void fillRepaintingEvery(int count, int batch)
    {
        for (int i = 1; i <= count; ++i) {
            add(QStringLiteral("img%1.jpg").arg(i));
            if (i % batch == 0) updateWindow();
        }
    }
    QScrollBar* bar() const { return static_cast<QAbstractScrollArea*>(list.widget())->verticalScrollBar(); }
};

TEST_F(ListViewWake, ForcedRepaintsOfAGrowingListQueueOneRefresh)
{
    QCoreApplication::processEvents();
    struct Case {
        bool sorted;
        int entries;
    };
    for (const Case c : {Case{false, 400}, Case{true, 400}, Case{true, 5}}) {
        SCOPED_TRACE(testing::Message() << "sorted " << c.sorted << ", " << c.entries << " entries");
        list.listItems().Clear();
        list.setSorted(c.sorted);
        QCoreApplication::processEvents();
        const QueuedCalls calls;
        fillRepaintingEvery(c.entries, 25);
        QCoreApplication::processEvents();
        // The list's own refresh, and the scroll area placing its bars once:
        // a few, whatever the number of forced repaints (16 for 400 entries).
        EXPECT_LE(calls.count, 3);
        EXPECT_EQ(bar()->isVisible(), c.entries > 100);
        EXPECT_EQ(bar()->maximum() > 0, c.entries > 100);
    }
    list.listItems().Clear();
    QCoreApplication::processEvents();
    EXPECT_FALSE(bar()->isVisible());
}

}  // namespace
}  // namespace qm::test
