// The records behind the mutex and condition handles, shared by the thread
// layer and the critical regions.
#pragma once

#include <pthread.h>

#include "tyx/threads.h"

struct systhread_mutex_rec {
    pthread_mutex_t m;
};

struct systhread_cond_rec {
    pthread_cond_t c;
};
