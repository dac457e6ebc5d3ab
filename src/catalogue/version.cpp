#include "catalogue/version.h"
