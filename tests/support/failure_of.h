#pragma once

#include "platform/core/failure.h"

#include <functional>

namespace qm::test {

// The number of the failure that the call raises, 0 when it raises none.
inline int failureOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const Failure& failure) {
        return failure.number();
    }
    return 0;
}

}  // namespace qm::test
