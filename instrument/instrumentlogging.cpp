/*
 * Defines the logging category used for messages from the instrument code.
 */
#include "instrument/instrumentlogging.h"

Q_LOGGING_CATEGORY(lcInstrument, "ravik.instrument")
