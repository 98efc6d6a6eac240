// The configuration file: reader, writer, load and save.
#include "kelmor.h"
