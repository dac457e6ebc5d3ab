#pragma once

// The release that the database files and banners carry.
inline constexpr const char* KTG_VERSION = "6.01";
