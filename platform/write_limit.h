#pragma once
// A write past the file-size limit (ulimit -f) raises SIGXFSZ, which ends the program by
// default: a save or an option file too large for the limit would close the game. With the
// signal ignored, the write fails with EFBIG ("File too large") and the writer reports it like
// any other failed write, the old file left whole. Ignored signals stay ignored in programs
// this one starts (the install menu starts the game).
void FailWritesPastFileSizeLimit();
