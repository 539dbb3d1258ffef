#pragma once
// Whether this is the end-to-end build that a WebDriver may drive.

namespace quillmere {

#ifdef QUILLMERE_AUTOMATION
inline constexpr bool kAutomationBuild = QUILLMERE_AUTOMATION != 0;
#else
inline constexpr bool kAutomationBuild = false;
#endif

} // namespace quillmere
