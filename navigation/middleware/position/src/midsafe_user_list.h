// The list of user safety points last handed to the host.
#pragma once

namespace midsafe {

void FreeUserList();

}  // namespace midsafe
