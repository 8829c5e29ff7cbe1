#pragma once
#include <string>

namespace varnel {

// The proxy password is kept in config.ini as "enc:v1:" + base64(nonce +
// sealed text), sealed with a random key that lives in a per-user file, so
// the password stays out of config.ini and its backups. It is not a keyring:
// whoever can read the user's files can read the key.
inline constexpr const char* kProtectedPrefix = "enc:v1:";

// The folder of the key: $XDG_CONFIG_HOME/varnel/ (when that is an absolute
// path), else ~/.config/varnel/; with a trailing "/". Throws varnel::Error when
// neither variable gives a folder.
std::string secretKeyFolder();
// The key file inside secretKeyFolder().
std::string secretKeyPath();

// Whether a stored value is in the protected form.
bool isProtectedSecret(const std::string& stored);

// The protected form of plain. An empty password stays empty (nothing to hide,
// and no key is made for it). The key file is created on first use (mode 0600,
// its folder 0700). Throws varnel::Error when the key cannot be made or read;
// no message ever holds the password.
std::string protectSecret(const std::string& plain);

// The plain password of a stored value: a protected value is opened with the
// key, any other value is returned as it stands (a password typed into the
// file by hand). Throws varnel::Error when the key is missing, unreadable or
// damaged, or the stored value is damaged or was sealed with another key.
std::string unprotectSecret(const std::string& stored);

} // namespace varnel
