/*
 * Raises the error for an arrival asked without a run.
 */
#include "planner/query/RunChoice.h"

#include "platform/Exception.h"

namespace varnak::detail {

void RaiseNoArrival() { throw quillet::EConvertError("No run was found, so there is no arrival"); }

}  // namespace varnak::detail
