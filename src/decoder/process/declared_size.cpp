/*
 * Keeps a pointer to the thread's innermost listener; each listener puts its predecessor back, so
 * they must be destroyed in reverse order of creation.
 */
#include "decoder/process/declared_size.h"

namespace qm {

namespace {

thread_local std::function<void(QSize)>* current = nullptr;

}  // namespace

DeclaredSizeListener::DeclaredSizeListener(std::function<void(QSize)> listener)
    : previous_(current), listener_(std::move(listener))
{
    current = &listener_;
}

DeclaredSizeListener::~DeclaredSizeListener() { current = previous_; }

void declareSize(const QSize& size)
{
    if (current != nullptr && *current) (*current)(size);
}

}  // namespace qm
