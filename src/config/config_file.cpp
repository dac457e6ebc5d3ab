#include "config/config_file.h"

std::string configFileName = "KATALOGR.CNF";
bool configPopupAvailable = false;

void settings_detected_defaults(Settings&) {}

void set_settings_default_limits(CatalogueLimits& limits)
{
    limits.maxFiles = 1000;
    limits.maxSubdirs = 200;
    limits.maxDisks = 100;
    limits.longestComment = 64;
    limits.longestCategory = 64;
}
