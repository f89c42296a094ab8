// Standard input in the browser: the bytes typed on the page's terminal panel.
// The input never ends; the page waits for the next key.
#include "platform/console/input_stream.h"

#include "platform/web/page_bridge.h"

namespace platform {

int ReadInputByte() { return web::PageNextByte(); }

bool InputByteWithin(int milliseconds) {
    return web::PageByteWithin(milliseconds < 0 ? 0 : milliseconds);
}

}  // namespace platform
