// Start-up and shutdown of the second engine's process-wide objects, in
// the order they depend on each other (the printer first) and back. A
// counter makes repeated calls harmless; every global is reset to nothing
// at shutdown. The program calls them around its run (they need the
// toolkit's application object, so never from static initialisers).
#pragma once

void frStartup();
void frShutdown();
