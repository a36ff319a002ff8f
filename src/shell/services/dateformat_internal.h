// Date formatting: the clock that says what "today" is can be replaced, so
// that the words for today and yesterday can be checked at any date.
#pragma once

#include <ctime>

#include "tyx/dateformat.h"

namespace tyx::shell {

// The current time in seconds since 1970; null puts the system clock back.
using now_fn = time_t (*)();
now_fn dateformat_setnow(now_fn fn);

// Which day d (taken as UTC) falls on in the local time zone, against the
// current local day: 0 today, 1 yesterday, -1 neither.
int dateformat_relativeday(const t_datetime *d);

void dateformat_putback();

} // namespace tyx::shell
