#pragma once
// The run-time error numbers the program reports, as the DOS run-time library
// numbered them: the file numbers that DOS itself returns, and the two of the
// language's run time.
namespace platform {

// File errors.
constexpr int DosFileNotFound = 2;
constexpr int DosPathNotFound = 3;
constexpr int DosTooManyOpenFiles = 4;
constexpr int DosAccessDenied = 5;
constexpr int DosFileExists = 80;  // a name that must be new is taken
constexpr int DosDiskFull = 101;   // a write stored fewer bytes than asked
constexpr int DosWriteProtected = 150;
constexpr int DosDriveNotReady = 152;
constexpr int DosGeneralFailure = 162;

// Run-time errors.
constexpr int InvalidNumericFormat = 106;  // a token read as a number is not one
constexpr int HeapOverflow = 203;          // no memory for a tile picture

}  // namespace platform
