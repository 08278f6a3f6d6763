/*
 * Defines the logging category lcResults and the name it filters by.
 */
#include "results/resultslogging.h"

Q_LOGGING_CATEGORY(lcResults, "ravik.results")
