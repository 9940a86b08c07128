// The size a picture declares, told by a decoder once it has checked that size
// against the memory budget and is about to spend time on it: the window gives
// a larger picture more time (decodeTimeBudgetMs). Codecs quick enough for any
// size they accept tell nothing, and their picture keeps the base budget.
#pragma once

#include <QSize>

#include <functional>

namespace qm {

// Listens on this thread while it lives; decodes on other threads go untold.
class DeclaredSizeListener {
public:
    explicit DeclaredSizeListener(std::function<void(QSize)> listener);
    ~DeclaredSizeListener();
    DeclaredSizeListener(const DeclaredSizeListener&) = delete;
    DeclaredSizeListener& operator=(const DeclaredSizeListener&) = delete;

private:
    std::function<void(QSize)>* previous_;
    std::function<void(QSize)> listener_;
};

void declareSize(const QSize& size);

}  // namespace qm
