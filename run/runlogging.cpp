#include "run/runlogging.h"

Q_LOGGING_CATEGORY(lcRun, "ravik.run")
