#include "platform/forms/user_action.h"

#include "platform/core/failure.h"

namespace qm {

void RunUserAction(const std::function<void()>& setter)
{
    try {
        setter();
    } catch (const Failure&) {
    } catch (const ProgramEnded&) {
    }
}

}  // namespace qm
