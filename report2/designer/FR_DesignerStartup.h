// The second engine's designer as the program starts it: the engine's
// designer class slot and an empty designer clipboard at start-up, the
// clipboard emptied and the slot cleared at shutdown. Only names of its
// own, so the program can include it beside the first engine's headers.
#pragma once

void frDesignerStartup();
void frDesignerShutdown();
