# Stops the page build with a clear message when the npm packages are not
# installed or the Node that runs them is older than package.json's engines.
if(NOT EXISTS "${NODE_MODULES}/vite/package.json" OR NOT EXISTS "${NODE_MODULES}/morphdom/package.json"
   OR NOT EXISTS "${NODE_MODULES}/@fontsource/barlow/package.json"
   OR NOT EXISTS "${NODE_MODULES}/@fontsource/barlow-condensed/package.json")
  message(FATAL_ERROR "The page's npm packages are missing from ${NODE_MODULES}: run scripts/setup first.")
endif()

file(READ "${NODE_MODULES}/../package.json" manifest)
string(JSON wanted GET "${manifest}" engines node)
string(REGEX REPLACE "^>= *" "" minimum "${wanted}")
execute_process(COMMAND "${NODE}" --version OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
string(REGEX REPLACE "^v" "" found "${found}")
if(failed OR found VERSION_LESS minimum)
  message(FATAL_ERROR "The page's tools need Node ${wanted}, and ${NODE} is \"${found}\": run scripts/setup first.")
endif()
