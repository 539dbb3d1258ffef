#include "src/shell/AppStartup.h"

#include "src/shell/Fatal.h"
#include "src/shell/StackThread.h"

#include <exception>
#include <optional>
#include <string>

namespace quillmere {

AppContext createAppContext(AssetLookup assets, std::span<const AppIconPng> icons) {
  std::optional<AppContext> context;
  std::string failure;
  try {
    StackThread thread(kContextThreadStack, "context-create", [&] {
      try {
        context = buildAppContext(std::move(assets), icons);
      } catch (const std::exception& error) {
        failure = error.what();
      } catch (...) {
        failure = "unknown error";
      }
    });
    thread.join();
  } catch (const ThreadStartError&) {
    exitWithFatalError("unable to create thread with 8MiB stack");
  }
  if (!context) exitWithContextFailure(failure);
  return std::move(*context);
}

} // namespace quillmere
