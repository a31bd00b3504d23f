// Memory freed by a closed window goes back to the system. The C library
// keeps freed blocks for later use: a window's picture buffers and meshes,
// freed when it closes, would stay with the process (about 12 MiB a window
// at mesh 80), and closing twelve windows gave nothing back.
#pragma once

namespace velmora {

// Once the events queued now have run (the window's widgets are gone by
// then), hands the freed memory back. Several calls before then do it once.
void returnFreedMemorySoon();

}  // namespace velmora
