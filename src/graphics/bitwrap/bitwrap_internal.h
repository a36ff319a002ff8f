// The resampler's kernel tables, available from start-up (each sampled at its
// first use) and freed at shut-down.
#pragma once

// Makes the seven sample tables available (their presence marks a kernel as
// built-in); bitwrap_quit frees them.
void bitwrap_init(void);
void bitwrap_quit(void);
// The sample table of a built-in kernel and its number of entries; null
// when the tables are not available or the kernel is not one of the seven.
const double *bitwrap_table(double (*kernel)(double), long *count);
// The support of a built-in kernel, -1 for any other function.
double bitwrap_support(double (*kernel)(double));
