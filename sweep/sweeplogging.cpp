#include "sweep/sweeplogging.h"

Q_LOGGING_CATEGORY(lcSweep, "ravik.sweep")
