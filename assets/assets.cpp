#include "assets/assets.h"

#include <QtGlobal>

// Q_INIT_RESOURCE declares the initialiser in the enclosing namespace, so it must be used from the
// global namespace.
static void initVarnokAssetsResource()
{
    Q_INIT_RESOURCE(varnok_assets);
}

namespace varnok {

void initAssets()
{
    initVarnokAssetsResource();
}

} // namespace varnok
