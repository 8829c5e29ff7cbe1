#pragma once

namespace varnel {

// The fixed names under which the two programs announce their windows to each
// other (base/WindowPresence.h). They never follow the translated captions,
// so a caption changed in the language file cannot break a restart. The
// restart helper carries its own copy of both (it shares no code).
inline constexpr const char* kMainWindowIdentity = "Mernix main window";
inline constexpr const char* kHelperWindowIdentity = "Kestrov restart helper";

} // namespace varnel
