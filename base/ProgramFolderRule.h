#pragma once
// Which folder the programs keep their settings, tables, data files and logs
// in. Header-only and free of the program's own code, so that the restart
// helper, which shares no code with the main program, applies the same rule.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

namespace varnel {

struct ProgramFolderChoice {
    std::string folder; // with a trailing "/"
    bool fromEnvironment = false;
    // Installed: the programs' folder holds no writable config.ini, so each
    // user has a folder of their own, made from deliveredDir at first start.
    bool installed = false;
    std::string deliveredDir; // <programs>/../share/varnel/, when installed
};

inline std::string withTrailingSlash(std::string dir) {
    if (dir.empty() || dir.back() != '/')
        dir += '/';
    return dir;
}

// VARNEL_PROGRAM_DIR when set; else the programs' own folder when it holds a
// config.ini that can be written (the portable layout, a build's bin/
// among them); else the user's folder, $XDG_DATA_HOME/varnel, or
// ~/.local/share/varnel when XDG_DATA_HOME is unset or not absolute.
inline ProgramFolderChoice chooseProgramFolder(const std::string& programsDir) {
    ProgramFolderChoice c;
    if (const char* env = std::getenv("VARNEL_PROGRAM_DIR"); env && *env) {
        c.folder = withTrailingSlash(env);
        c.fromEnvironment = true;
        return c;
    }
    const std::string own = withTrailingSlash(programsDir);
    if (::access((own + "config.ini").c_str(), W_OK) == 0 && ::access(own.c_str(), W_OK) == 0) {
        c.folder = own;
        return c;
    }
    std::string base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::string(home) + "/.local/share";
    else
        base = "/tmp";
    c.folder = withTrailingSlash(base) + "varnel/";
    c.installed = true;
    std::error_code ec;
    const auto shared = std::filesystem::weakly_canonical(
        std::filesystem::path(own) / ".." / "share" / "varnel", ec);
    c.deliveredDir = withTrailingSlash(ec ? own + "../share/varnel" : shared.string());
    return c;
}

// Where a companion program (the helper, or the main program) is: in the
// program folder when it is there (the portable layout); else, unless the
// folder was given by VARNEL_PROGRAM_DIR, beside the running program (the
// installed layout).
inline std::string companionProgram(const ProgramFolderChoice& choice,
                                    const std::string& programsDir, const std::string& name) {
    const std::string inFolder = choice.folder + name;
    if (::access(inFolder.c_str(), X_OK) == 0 || choice.fromEnvironment)
        return inFolder;
    return withTrailingSlash(programsDir) + name;
}

} // namespace varnel
