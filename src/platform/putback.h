// Process-wide state is kept in records, one for each part of a subsystem
// that has any, and the subsystem's shut-down step puts each record back as
// the program began with it, so that the system can start again in the same
// process and find nothing of the run before. A record may hold what cannot
// be copied (atomics, once flags); the locks that guard a record stay outside
// it, since a lock may be held while its record is put back.
#pragma once

#include <memory>

namespace tyx {

template <class Record> void putback(Record &record)
{
    std::destroy_at(&record);
    std::construct_at(&record);
}

} // namespace tyx
