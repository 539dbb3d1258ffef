#include "src/win/DpiAwareness.h"

#include <windows.h>

namespace quillmere::win {
namespace {

// Looked up at run time: each comes with a later version of Windows.
template <typename F> F systemFunction(const wchar_t* library, const char* name) {
  HMODULE module = LoadLibraryExW(library, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  return module ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}

} // namespace

void becomePerMonitorDpiAware() noexcept {
  using SetContext = BOOL(WINAPI*)(DPI_AWARENESS_CONTEXT);
  if (auto set = systemFunction<SetContext>(L"user32.dll", "SetProcessDpiAwarenessContext")) {
    if (set(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2) || set(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE))
      return;
    if (GetLastError() == ERROR_ACCESS_DENIED) return; // the manifest set it already
  }
  using SetAwareness = HRESULT(WINAPI*)(int);
  constexpr int kPerMonitorAware = 2; // PROCESS_PER_MONITOR_DPI_AWARE
  if (auto set = systemFunction<SetAwareness>(L"shcore.dll", "SetProcessDpiAwareness")) {
    const HRESULT result = set(kPerMonitorAware);
    if (SUCCEEDED(result) || result == E_ACCESSDENIED) return;
  }
  SetProcessDPIAware();
}

} // namespace quillmere::win
