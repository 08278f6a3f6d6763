/*
 * Defines the logging category that the statistics code writes its messages under.
 */
#include "statistics/statisticslogging.h"

Q_LOGGING_CATEGORY(lcStatistics, "ravik.statistics")
