/* Dates as text: the database form "year-month-day hour:minute:second" read
 * into a date, and a date shown in the user's locale (the medium date and
 * the short time), or for a time of today or yesterday, "Today " or
 * "Yesterday " and the time alone. A date given to the formatter is a time
 * in Coordinated Universal Time and is shown in the local time zone.
 */
#ifndef TYX_DATEFORMAT_H
#define TYX_DATEFORMAT_H

#include "tyx/systimer.h"
#include "tyx/types.h"

TYX_BEGIN_DECLS

/* The relative form of sysdateformat_formatdatetime. */
enum { SYSDATEFORMAT_RELATIVE = 0x10 };

/* Reads "%d-%d-%d %d:%d:%d" into year, month, day, hour, minute and second;
 * fields the text does not give, and the milliseconds, are 0. */
void sysdateformat_strftimetodatetime(const char *text, t_datetime *d);
/* The display text of d into text: UTF-8, at most size - 1 bytes and a
 * terminating NUL. reserved is not used. */
void sysdateformat_formatdatetime(const t_datetime *d, t_atom_long flags, t_atom_long reserved,
                                  char *text, t_atom_long size);

TYX_END_DECLS

#endif
