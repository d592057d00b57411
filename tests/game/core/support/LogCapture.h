#pragma once
#include "tests/support/TestSupport.h"

// Collects the log entries written while it lives, console muted.
using LogCapture = test_support::LogEntries;
