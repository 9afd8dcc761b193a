# Module helpers. A module is a folder with src/, include/ and tests/.

# helm_install(<targets...> [PLUGIN])
# The suite installs into one folder (`cmake --install build --prefix DIR`),
# laid out as the build's bin/: each program finds its libraries there
# ($ORIGIN), the window layer its live display, and the program its INI
# file. PLUGIN marks control plug-ins: they are listed in plugins.list
# (helm_plugin_list), which a program reads to register them at its first
# start in the user's station.
function(helm_install)
  cmake_parse_arguments(ARG "PLUGIN" "" "" ${ARGN})
  install(TARGETS ${ARG_UNPARSED_ARGUMENTS} RUNTIME DESTINATION . LIBRARY DESTINATION .)
  set_property(GLOBAL APPEND PROPERTY HELM_INSTALLED ${ARG_UNPARSED_ARGUMENTS})
  if(ARG_PLUGIN)
    set_property(GLOBAL APPEND PROPERTY HELM_PLUGINS ${ARG_UNPARSED_ARGUMENTS})
  endif()
endfunction()

# helm_plugin_list(): after every module, writes bin/plugins.list, the file
# names of the plug-ins marked by helm_install, one a line, and installs it;
# the target helm_suite builds everything the install takes, the target
# helm_plugins every plug-in the list names (a program that registers them
# depends on it).
function(helm_plugin_list)
  get_property(installed GLOBAL PROPERTY HELM_INSTALLED)
  add_custom_target(helm_suite)
  add_dependencies(helm_suite ${installed})
  get_property(plugins GLOBAL PROPERTY HELM_PLUGINS)
  add_custom_target(helm_plugins)
  add_dependencies(helm_plugins ${plugins})
  set(content "# The control plug-ins of the suite, registered by a program at its first start.\n")
  foreach(plugin IN LISTS plugins)
    string(APPEND content "$<TARGET_FILE_NAME:${plugin}>\n")
  endforeach()
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/bin/plugins.list CONTENT "${content}")
  install(FILES ${CMAKE_BINARY_DIR}/bin/plugins.list DESTINATION .)
endfunction()

# helm_library(<target> [PLUGIN] DEPS <targets...> [PRIVATE_DEPS <targets...>])
# A shared library of the suite from the sources under <folder>/src (its
# folders too), exporting <folder>/include.
function(helm_library target)
  cmake_parse_arguments(ARG "PLUGIN" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp)
  if(ARG_PLUGIN)
    add_library(${target} MODULE ${sources})
  else()
    add_library(${target} SHARED ${sources})
  endif()
  target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
  target_link_libraries(${target} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  if(ARG_PLUGIN)
    helm_install(${target} PLUGIN)
  else()
    helm_install(${target})
  endif()
endfunction()

# helm_program(<target> [CONSOLE] SOURCES <files...> DEPS <targets...>)
# A program of the suite. Its windows reach the screen through the live
# display, which the window layer loads at run time and nothing links, so
# the program brings it as a build dependency: building the program alone
# (`ninja Portserver`) shows its windows when DISPLAY is set. CONSOLE
# programs show no window and go without it.
function(helm_program target)
  cmake_parse_arguments(ARG "CONSOLE" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS})
  if(NOT ARG_CONSOLE)
    add_dependencies(${target} helm_display)
  endif()
  helm_install(${target})
endfunction()

# helm_tests(<module> [DIR <folder>] DEPS <targets...>)
# One GoogleTest program <module>_tests from <folder>/*.cpp (default: the
# current tests/ folder), each test registered with CTest under the label
# <module>, so `ctest -L <module>` runs that module alone.
function(helm_tests module)
  cmake_parse_arguments(ARG "" "DIR" "DEPS" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
  set(target ${module}_tests)
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} helm_testmain GTest::gtest GTest::gmock)
  # One label per test: the discovery script flattens the property list, so
  # a second label would swallow the time-out. `ctest -L kernel` matches
  # "kernel_processes" too, as labels are patterns.
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS ${module} TIMEOUT 120)
endfunction()

# helm_resources(<target> <script.rc> [INCLUDE_DIRS <dirs...>] [DEPENDS <files...>])
# Compiles a resource script with helm-rc into a C++ source added to the
# target, whose resources it then holds (FindResource, LoadString on the
# target's module handle). The script, the headers it includes and the
# images it names are dependencies, so a change to any of them rebuilds;
# DEPENDS names images made by the build (helm_pictures), made first.
function(helm_resources target script)
  cmake_parse_arguments(ARG "" "" "INCLUDE_DIRS;DEPENDS" ${ARGN})
  get_filename_component(script_path ${script} ABSOLUTE)
  get_filename_component(script_name ${script} NAME_WE)
  set(output ${CMAKE_CURRENT_BINARY_DIR}/${target}_${script_name}_rc.cpp)
  set(include_flags)
  foreach(dir IN LISTS ARG_INCLUDE_DIRS)
    get_filename_component(dir ${dir} ABSOLUTE)
    list(APPEND include_flags -I ${dir})
  endforeach()
  add_custom_command(OUTPUT ${output}
    COMMAND helm-rc ${include_flags} -o ${output} -d ${output}.d ${script_path}
    DEPENDS helm-rc ${script_path} ${ARG_DEPENDS}
    DEPFILE ${output}.d
    COMMENT "Compiling resources ${script}"
    VERBATIM)
  target_sources(${target} PRIVATE ${output})
  target_link_libraries(${target} PRIVATE helm_user)
endfunction()

# helm_pictures(<program> SOURCES <files...> OUTPUTS <files...> [LIBS <targets...>])
# A module's own pictures, drawn by code at build time: <program> is built
# from SOURCES (on Cairo and tools/pictures, and LIBS where it draws with
# more, such as the drawing layer) and run with the folder
# <binary dir>/pictures, into which it writes OUTPUTS (file names). Sets
# <program>_DIR and <program>_FILES in the caller's scope, for
# helm_resources' INCLUDE_DIRS and DEPENDS.
function(helm_pictures program)
  cmake_parse_arguments(ARG "" "" "SOURCES;OUTPUTS;LIBS" ${ARGN})
  add_executable(${program} ${ARG_SOURCES})
  target_link_libraries(${program} PRIVATE helm_picture_files ${ARG_LIBS})
  # A build tool: kept out of the programs' folder.
  set_target_properties(${program} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/pictures)
  set(files)
  foreach(name IN LISTS ARG_OUTPUTS)
    list(APPEND files ${dir}/${name})
  endforeach()
  add_custom_command(OUTPUT ${files}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    # A build tool: what the font library keeps until exit is no leak of ours.
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:${program}> ${dir}
    DEPENDS ${program}
    COMMENT "Drawing the pictures of ${program}"
    VERBATIM)
  set(${program}_DIR ${dir} PARENT_SCOPE)
  set(${program}_FILES ${files} PARENT_SCOPE)
endfunction()
