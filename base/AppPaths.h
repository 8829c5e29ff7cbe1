#pragma once
#include <string>

namespace varnel {

// The program folder, always with a trailing "/": VARNEL_PROGRAM_DIR (a
// portable folder of an older version, or a test's sandbox); else the folder
// of the running program file when it holds a writable config.ini (the
// portable layout); else, installed, the user's own folder
// $XDG_DATA_HOME/varnel (~/.local/share/varnel). See ProgramFolderRule.h.
std::string programDir();
// The folder of the running program file, with a trailing "/".
std::string programsDir();
// Where the companion program `name` (Kestrov, Mernix) is started from.
std::string companionProgramPath(const std::string& name);
// Installed, at start: makes the user's folder from the delivered files when
// it has no config.ini yet (a file already there is never replaced). Returns
// the folder made, empty when nothing was to be made; throws varnel::Error
// naming the folder when it cannot be made.
std::string prepareProgramFolder();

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
