// The parameter system's shut-down, parameter_shutdown, and the parts it
// puts back in turn: each keeps its process-wide state in one record and
// puts it back as the process began with it.
#pragma once

// Puts the parameter system back, after the patchers (and so the records'
// owners) have gone and before the layers below put their state back: the
// placeholders left in tables are freed, then every record is put back.
void parameter_shutdown();

void paramtable_putback();
void paramrecord_putback();
void paramhub_putback();
void paramtester_putback();
void paraminit_putback();
