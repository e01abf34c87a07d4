/*
 * Ignores SIGXFSZ for the whole process, so one call covers every thread.
 */
#include "platform/write_limit.h"

#include <signal.h>

void FailWritesPastFileSizeLimit() { ::signal(SIGXFSZ, SIG_IGN); }
