#pragma once
// The DOS error number for a Windows error code (GetLastError). Windows kept
// DOS's numbers for the file errors, so most pass straight through.
namespace platform {

int DosErrorFromWin32(unsigned long error);

}  // namespace platform
