#pragma once

// The few list operations the configuration file needs on a FileSpecList:
// release every entry, append one entry, and walk the entries in order.

#include <string>
#include <utility>
#include <vector>

#include "config/settings.h"

void spec_list_clear(FileSpecList& list);
// Appends name (at most 8 characters) and extension (at most 3); longer
// texts are cut. False when the entry cannot be allocated.
bool spec_list_append(FileSpecList& list, const std::string& name, const std::string& ext);
std::vector<std::pair<std::string, std::string>> spec_list_entries(const FileSpecList& list);
