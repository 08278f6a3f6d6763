/*
 * Defines lcReports, the "ravik.reports" category for report warnings.
 */
#include "reports/reportlogging.h"

Q_LOGGING_CATEGORY(lcReports, "ravik.reports")
