#pragma once

// The embedded pictures and window definitions, readable as ":/assets/<file name>" once the
// program links varnok_assets (see assets/CMakeLists.txt for the list).

namespace varnok {

/// Registers the embedded assets. Linking varnok_assets already does this at start-up; calling it
/// again is harmless. Call it from the UI thread before the first read if in doubt.
void initAssets();

} // namespace varnok
