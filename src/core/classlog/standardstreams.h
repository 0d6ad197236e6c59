#pragma once
// The command line's output streams as plain bytes.

namespace nibnib {

// Makes the standard output and error carry exactly the bytes written to them. On Windows the C
// runtime opens them in text mode, which would write every LF as CR LF (a CSV line's CR LF as
// CR CR LF); elsewhere they already do.
void useBinaryStandardStreams();

} // namespace nibnib
