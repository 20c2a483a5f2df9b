# The browser build's link: what the page needs besides the code.
# - the assets packed into gemfall.data and mounted at /assets, with their
#   pictures quantised (scripts/web/pack-assets.sh);
# - IndexedDB behind the save folder (web/pre.js mounts and syncs it);
# - memory that grows with the game instead of a fixed heap;
# - web/index.html and the icon beside the output, so the folder is ready to serve.
set(GEMFALL_SITE_DIR "${CMAKE_BINARY_DIR}/site")
set(GEMFALL_PACKED_ASSETS "${CMAKE_BINARY_DIR}/packed-assets")
file(GLOB_RECURSE GEMFALL_ASSET_FILES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/assets/*")
add_custom_command(OUTPUT "${GEMFALL_PACKED_ASSETS}.stamp"
  COMMAND "${CMAKE_SOURCE_DIR}/scripts/web/pack-assets.sh" "${CMAKE_SOURCE_DIR}/assets" "${GEMFALL_PACKED_ASSETS}"
  COMMAND ${CMAKE_COMMAND} -E touch "${GEMFALL_PACKED_ASSETS}.stamp"
  DEPENDS ${GEMFALL_ASSET_FILES} "${CMAKE_SOURCE_DIR}/scripts/web/pack-assets.sh"
  COMMENT "Packing the assets for the browser"
  VERBATIM)
add_custom_target(gemfall_packed_assets DEPENDS "${GEMFALL_PACKED_ASSETS}.stamp")
add_dependencies(gemfall gemfall_packed_assets)
set_target_properties(gemfall PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${GEMFALL_SITE_DIR}")
target_link_options(gemfall PRIVATE
  "SHELL:--preload-file ${GEMFALL_PACKED_ASSETS}@/assets"
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/pre.js"
  -lidbfs.js
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=64MB
  -sENVIRONMENT=web
  -sEXIT_RUNTIME=0
  # SDL's audio calls these JavaScript helpers of Emscripten's: the first
  # resumes the page's sound on the first tap or key, as browsers require.
  # (Their names start with "$", which no quoting carries through the
  # build tool and a shell intact: they are read from a file.)
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/library-funcs.json"
  "-sEXPORTED_FUNCTIONS=['_main','_gemfall_probe']"
  "-sEXPORTED_RUNTIME_METHODS=['ccall','UTF8ToString']")
set_property(TARGET gemfall APPEND PROPERTY LINK_DEPENDS "${CMAKE_SOURCE_DIR}/web/pre.js" "${GEMFALL_PACKED_ASSETS}.stamp"
  "${CMAKE_SOURCE_DIR}/web/sw.js" "${CMAKE_SOURCE_DIR}/web/manifest.webmanifest" "${CMAKE_SOURCE_DIR}/web/index.html")
add_custom_command(TARGET gemfall POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different "${CMAKE_SOURCE_DIR}/web/index.html" "${GEMFALL_SITE_DIR}/index.html"
  COMMAND ${CMAKE_COMMAND} -E copy_if_different "${CMAKE_SOURCE_DIR}/dist/icons/64x64/gemfall.png" "${GEMFALL_SITE_DIR}/icon.png"
  COMMAND ${CMAKE_COMMAND} -E copy_if_different "${CMAKE_SOURCE_DIR}/dist/icons/256x256/gemfall.png" "${GEMFALL_SITE_DIR}/icon-256.png"
  # Installable and playable offline: the manifest with its icons, and the
  # service worker stamped with this build's hash.
  COMMAND ${CMAKE_COMMAND} -E copy_if_different "${CMAKE_SOURCE_DIR}/dist/icons/128x128/gemfall.png" "${GEMFALL_SITE_DIR}/icon-128.png"
  COMMAND ${CMAKE_COMMAND} -E copy_if_different "${CMAKE_SOURCE_DIR}/dist/icons/512x512/gemfall.png" "${GEMFALL_SITE_DIR}/icon-512.png"
  COMMAND ${CMAKE_COMMAND} -E copy_if_different "${CMAKE_SOURCE_DIR}/web/manifest.webmanifest" "${GEMFALL_SITE_DIR}/manifest.webmanifest"
  COMMAND "${CMAKE_SOURCE_DIR}/scripts/web/stamp-worker.sh" "${GEMFALL_SITE_DIR}" "${CMAKE_SOURCE_DIR}/web/sw.js"
  VERBATIM)
