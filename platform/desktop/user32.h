#pragma once

// The desktop services under the names of the calls that use them: global memory and memory
// copies, the clipboard, window handles with their extended style, device contexts, client
// rectangles and point mapping, and layered windows. See each header for the details.

#include "platform/desktop/clipboard.h"
#include "platform/desktop/global_memory.h"
#include "platform/desktop/layered_window.h"
#include "platform/desktop/window_handles.h"
