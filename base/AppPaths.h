#pragma once
#include <string>

namespace varnel {

// The program folder: the folder of the running program file, always with a
// trailing "/". VARNEL_PROGRAM_DIR overrides it (tests and tools point a process
// at another folder this way); nothing else reads that variable.
std::string programDir();

// Joins the program folder and a relative name.
std::string programFile(const std::string& relative);

bool fileExists(const std::string& path);
bool dirExists(const std::string& path);

// Copies a file; with overwrite false an existing target is left alone and the
// call returns false. Throws varnel::Error when the copy itself fails.
bool copyFile(const std::string& from, const std::string& to, bool overwrite);

// Reads a whole file; throws varnel::Error when it cannot be read.
std::string readWholeFile(const std::string& path);

// Replaces a file atomically: a temporary file in the same folder, fsync, rename
// over the target, fsync of the folder. A reader never sees a half-written file.
void writeFileAtomically(const std::string& path, const std::string& bytes);

} // namespace varnel
