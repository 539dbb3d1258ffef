#pragma once
// The script world that alone holds the page's channels to native code. The
// page's own scripts and every frame run in other worlds, so none of them can
// post to a native handler; only scripts that native code injects into the
// top document, in this world, can.

namespace quillmere {

inline constexpr const char* kNativeWorld = "quillmere-native";

} // namespace quillmere
