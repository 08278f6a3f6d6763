/*
 * Defines the logging category that the line server's refusals are logged under.
 */
#include "line/linelogging.h"

Q_LOGGING_CATEGORY(lcLine, "ravik.line")
