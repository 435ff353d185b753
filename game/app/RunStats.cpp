/*
 * Holds the one shared set of counters, built on first use.
 */
#include "app/RunStats.h"

RunStats& RunStats::get() {
    static RunStats stats;
    return stats;
}
