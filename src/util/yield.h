#pragma once

namespace uac {

// Lets pending events run once, including events posted before the caller began. When the
// caller itself runs from a posted event (a queued data-arrived), a plain processEvents()
// would leave the other posted events waiting until the caller returns.
void yieldOnce();

} // namespace uac
