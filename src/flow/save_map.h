#pragma once
// The end of a run: the map written under MapName, then the wait for Enter.

namespace flow {

void SaveMap();

}  // namespace flow
