#pragma once
// The end of a run: the open map saved under its path, then the wait for Enter.

namespace flow {

void SaveMap();

}  // namespace flow
