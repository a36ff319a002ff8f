// The resampler's kernel tables, built at start-up and freed at shut-down.
#pragma once

// Builds the seven sample tables (their presence marks a kernel as
// built-in); bitwrap_quit frees them.
void bitwrap_init(void);
void bitwrap_quit(void);
// The sample table of a built-in kernel and its number of entries; null
// when the tables are not built or the kernel is not one of the seven.
const double *bitwrap_table(double (*kernel)(double), long *count);
// The support of a built-in kernel, -1 for any other function.
double bitwrap_support(double (*kernel)(double));
