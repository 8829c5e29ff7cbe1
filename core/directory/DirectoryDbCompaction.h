#pragma once
#include <cstdint>
#include <string>

namespace varnel {

// The directory database in the program folder and the size from which it is
// compacted at exit.
inline constexpr const char* kDirectoryDbFile = "bdengenhos.db";
inline constexpr std::uintmax_t kDirectoryDbCompactSize = 25000000;

// Compacts programDir + "bdengenhos.db" when it is at least minSize bytes:
// VACUUM INTO "TEMPbdengenhos.db" beside it, then the copy replaces the file.
// A missing or smaller file is left alone. Returns whether it compacted;
// throws varnel::Error when compaction fails (the database is then unchanged).
bool compactDirectoryDatabase(const std::string& programDir,
                              std::uintmax_t minSize = kDirectoryDbCompactSize);

} // namespace varnel
