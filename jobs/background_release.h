// Memory the window's thread lets go of is given back on a thread of its
// own: freeing a height map of millions of nodes unmaps thousands of pages,
// which takes milliseconds that the window's events should not wait for.
#pragma once

#include <memory>

namespace velmora {

// Drops the last reference to owned on the release thread (started on first
// use; it ends with the program, after what it was handed).
void releaseInBackground(std::shared_ptr<void> owned);

}  // namespace velmora
