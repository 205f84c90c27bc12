#pragma once

// The process's high-water mark of resident memory so far, in megabytes.
double peakResidentMegabytes();

// The high-water mark is set back to the current size, so that
// peakResidentMegabytesSinceReset() gives the peak of what ran in between
// (Linux 4.0 and later).
void resetPeakResidentMemory();
double peakResidentMegabytesSinceReset();
