#pragma once

// The boundary of a JsonDocument operation. Where no new-handler ends the
// program first, a failed allocation throws std::bad_alloc; no exception
// leaves an operation, so it becomes the operation's ordinary failure:
// "发现异常" as the call status and the given failure result.

#include <new>
#include <utility>

#include "json/script_engine.h"

namespace tamlo {

template <class Operation, class Result>
Result AtOperationBoundary(Operation&& operation, Result failure)
{
    try {
        return std::forward<Operation>(operation)();
    } catch (const std::bad_alloc&) {
        SetCallStatus(GbkText(UserText::ScriptException));  // short enough to need no allocation
        return failure;
    }
}

}  // namespace tamlo
