# Builds the interface (npm ci + Vite) and embeds its files, Brotli-compressed,
# into the program. Sets FERNLEAF_ASSET_SOURCES for the executable. Builds the
# page's task extraction alone as a second, small script for the command line
# (ui/vite.tasks.config.ts) and sets FERNLEAF_TASK_SCRIPT_SOURCES for it.

# The interface's sources; another checkout's can be embedded for side-by-side work.
set(FERNLEAF_UI_DIR ${CMAKE_SOURCE_DIR}/ui CACHE PATH "The interface sources to build and embed")
set(UI_DIR ${FERNLEAF_UI_DIR})
set(UI_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
# Each build folder gets its own interface build, so two build folders never
# write over each other's files.
set(UI_DIST_DIR ${CMAKE_BINARY_DIR}/ui-dist)
set(UI_ASSET_CPP ${UI_GENERATED_DIR}/ui_assets.cpp)
set(UI_ASSET_ASM ${UI_GENERATED_DIR}/ui_assets.S)
set(TASK_SCRIPT_DIST_DIR ${CMAKE_BINARY_DIR}/task-script-dist)
set(TASK_SCRIPT_CPP ${UI_GENERATED_DIR}/task_script_assets.cpp)
set(TASK_SCRIPT_ASM ${UI_GENERATED_DIR}/task_script_assets.S)
file(MAKE_DIRECTORY ${UI_GENERATED_DIR})

find_program(NODE_EXECUTABLE node REQUIRED)

if(FERNLEAF_BUILD_UI)
  find_program(NPM_EXECUTABLE npm REQUIRED)
  set(UI_INSTALL_STAMP ${UI_DIR}/node_modules/.package-lock.json)
  add_custom_command(
    OUTPUT ${UI_INSTALL_STAMP}
    COMMAND ${NPM_EXECUTABLE} ci --no-audit --no-fund --loglevel=error
    DEPENDS ${UI_DIR}/package.json ${UI_DIR}/package-lock.json
    WORKING_DIRECTORY ${UI_DIR}
    COMMENT "Installing the interface's packages (npm ci)"
    VERBATIM)

  file(GLOB_RECURSE UI_SOURCES CONFIGURE_DEPENDS
    ${UI_DIR}/notes/* ${UI_DIR}/state/* ${UI_DIR}/shell/* ${UI_DIR}/editing/* ${UI_DIR}/tasks/* ${UI_DIR}/public/*)
  file(GLOB UI_TOP_SOURCES CONFIGURE_DEPENDS
    ${UI_DIR}/*.ts ${UI_DIR}/*.tsx ${UI_DIR}/*.css ${UI_DIR}/index.html ${UI_DIR}/tsconfig.json)

  add_custom_command(
    OUTPUT ${UI_ASSET_CPP} ${UI_ASSET_ASM}
    COMMAND ${NPM_EXECUTABLE} run --silent build -- --outDir ${UI_DIST_DIR} --emptyOutDir
    COMMAND ${NODE_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/embed-ui.mjs ${UI_DIST_DIR} ${UI_GENERATED_DIR}
    # The generated files are only rewritten when their text changes; touch
    # them so this step is not re-run on every build.
    COMMAND ${CMAKE_COMMAND} -E touch ${UI_ASSET_CPP} ${UI_ASSET_ASM}
    DEPENDS ${UI_INSTALL_STAMP} ${UI_SOURCES} ${UI_TOP_SOURCES} ${CMAKE_SOURCE_DIR}/tools/embed-ui.mjs
    WORKING_DIRECTORY ${UI_DIR}
    COMMENT "Building and embedding the interface"
    VERBATIM)

  add_custom_command(
    OUTPUT ${TASK_SCRIPT_CPP} ${TASK_SCRIPT_ASM}
    COMMAND ${NPM_EXECUTABLE} run --silent build:tasks -- --outDir ${TASK_SCRIPT_DIST_DIR} --emptyOutDir
    COMMAND ${NODE_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/embed-ui.mjs ${TASK_SCRIPT_DIST_DIR} ${UI_GENERATED_DIR}
            task_script task_script_assets
    COMMAND ${CMAKE_COMMAND} -E touch ${TASK_SCRIPT_CPP} ${TASK_SCRIPT_ASM}
    DEPENDS ${UI_INSTALL_STAMP} ${UI_SOURCES} ${UI_DIR}/vite.tasks.config.ts ${CMAKE_SOURCE_DIR}/tools/embed-ui.mjs
    WORKING_DIRECTORY ${UI_DIR}
    COMMENT "Building and embedding the task script of the command line"
    VERBATIM)
else()
  # Without the interface (backend-only builds), embed an empty table; the
  # window then shows a blank page.
  add_custom_command(
    OUTPUT ${UI_ASSET_CPP} ${UI_ASSET_ASM}
    COMMAND ${NODE_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/embed-ui.mjs ${UI_GENERATED_DIR}/no-ui ${UI_GENERATED_DIR}
    DEPENDS ${CMAKE_SOURCE_DIR}/tools/embed-ui.mjs
    VERBATIM)
  # The command line's tasks then say that the script is missing.
  add_custom_command(
    OUTPUT ${TASK_SCRIPT_CPP} ${TASK_SCRIPT_ASM}
    COMMAND ${NODE_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/embed-ui.mjs ${UI_GENERATED_DIR}/no-ui ${UI_GENERATED_DIR}
            task_script task_script_assets
    DEPENDS ${CMAKE_SOURCE_DIR}/tools/embed-ui.mjs
    VERBATIM)
endif()

set_source_files_properties(${UI_ASSET_ASM} ${TASK_SCRIPT_ASM} PROPERTIES LANGUAGE ASM)
set(FERNLEAF_ASSET_SOURCES ${UI_ASSET_CPP} ${UI_ASSET_ASM})
set(FERNLEAF_TASK_SCRIPT_SOURCES ${TASK_SCRIPT_CPP} ${TASK_SCRIPT_ASM})
