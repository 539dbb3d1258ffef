# Stops the page build with a clear message when the npm packages are not installed.
if(NOT EXISTS "${NODE_MODULES}/vite/package.json" OR NOT EXISTS "${NODE_MODULES}/morphdom/package.json"
   OR NOT EXISTS "${NODE_MODULES}/@fontsource/barlow/package.json"
   OR NOT EXISTS "${NODE_MODULES}/@fontsource/barlow-condensed/package.json")
  message(FATAL_ERROR "The page's npm packages are missing from ${NODE_MODULES}: run scripts/setup first.")
endif()
