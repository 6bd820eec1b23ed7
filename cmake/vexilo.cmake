# Helpers shared by the folders' build files.

# vexilo_unit_tests(<target> <sources...> LIBS <libs...> [QT])
# A GoogleTest program whose cases CTest discovers one by one, labelled "unit". A case that
# skips shows as skipped.
# With QT, the program gets a main that creates a QApplication on the offscreen platform, and the
# shared test helpers of tests/support.
function(vexilo_unit_tests target)
  cmake_parse_arguments(ARG "QT" "" "SOURCES;LIBS" ${ARGN})
  if(ARG_QT)
    add_executable(${target} ${ARG_SOURCES} ${CMAKE_SOURCE_DIR}/tests/support/qt_test_main.cpp)
    target_link_libraries(${target} PRIVATE ${ARG_LIBS} vexilo_test_support Qt6::Widgets Qt6::Test GTest::gtest
                                            GTest::gmock)
  else()
    add_executable(${target} ${ARG_SOURCES})
    target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gtest_main GTest::gmock)
  endif()
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(${target} PRIVATE
    VEXILO_SOURCE_DIR="${CMAKE_SOURCE_DIR}" VEXILO_RUN_DIR="${VEXILO_RUN_DIR}")
  gtest_discover_tests(${target}
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS unit ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8")
endfunction()

# vexilo_x11_tests(<target> <sources...> LIBS <libs...>)
# A GoogleTest program that needs a real X server: CTest discovers its cases one by one and runs
# each under an Xvfb of its own (tests/x11-run), labelled "e2e". A case that skips shows as
# skipped.
function(vexilo_x11_tests target)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES} ${CMAKE_SOURCE_DIR}/tests/support/qt_test_main.cpp)
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} vexilo_test_support Qt6::Widgets Qt6::Test GTest::gtest
                                          GTest::gmock)
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(${target} PRIVATE
    VEXILO_SOURCE_DIR="${CMAKE_SOURCE_DIR}" VEXILO_RUN_DIR="${VEXILO_RUN_DIR}" VEXILO_NEEDS_X11=1)
  set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/tests/x11-run)
  gtest_discover_tests(${target}
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS e2e TIMEOUT 300)
endfunction()

# vexilo_e2e_script(<name> <script>)
# A shell test under tests/e2e that drives the real program; it starts its own X server. Its exit
# code 77 (e2e_skip in tests/e2e/lib.sh) shows as skipped. Each counts as three processors (its X
# server, its window manager and the program run at once), so that a parallel run does not starve
# the window managers whose timing these tests watch.
function(vexilo_e2e_script name script)
  add_test(NAME ${name} COMMAND bash ${script})
  set_tests_properties(${name} PROPERTIES LABELS e2e TIMEOUT 300 SKIP_RETURN_CODE 77 PROCESSORS 3
    ENVIRONMENT "VEXILO_RUN_DIR=${VEXILO_RUN_DIR};VEXILO_SOURCE_DIR=${CMAKE_SOURCE_DIR};VEXILO_BUILD_DIR=${CMAKE_BINARY_DIR}")
endfunction()

# vexilo_benchmark(<target> <sources...> LIBS <libs...>)
function(vexilo_benchmark target)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

# vexilo_library(<name> DIRS <folders...> LIBS <libs...> [NO_QT] [ONLY_INCLUDES <top folders...>])
# A static library of every .cpp in the given folders (relative to the current source folder).
# NO_QT keeps Qt's include paths and moc away, so a stray Qt include fails the build.
# ONLY_INCLUDES compiles the sources against an include folder that holds just the named top
# folders of the source tree, so an include of any other folder fails the build; users of the
# library include it by the same paths.
function(vexilo_library name)
  cmake_parse_arguments(ARG "NO_QT" "" "DIRS;LIBS;EXCLUDE;ONLY_INCLUDES" ${ARGN})
  set(sources)
  foreach(d ${ARG_DIRS})
    cmake_path(ABSOLUTE_PATH d BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE OUTPUT_VARIABLE dir)
    string(REGEX REPLACE "/$" "" dir "${dir}")
    file(GLOB found CONFIGURE_DEPENDS ${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  foreach(e ${ARG_EXCLUDE})
    cmake_path(ABSOLUTE_PATH e BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE OUTPUT_VARIABLE excluded)
    list(REMOVE_ITEM sources ${excluded})
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    if(ARG_ONLY_INCLUDES)
      vexilo_include_view(${name} view ${ARG_ONLY_INCLUDES})
      target_include_directories(${name} PUBLIC ${view})
    else()
      target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    endif()
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
    if(ARG_NO_QT)
      set_target_properties(${name} PROPERTIES AUTOMOC OFF)
    endif()
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_LIBS})
  endif()
endfunction()

# vexilo_include_view(<name> <out-var> <top folders...>)
# A folder under the build tree with a link to each named top folder of the source tree, and
# nothing else: the include root of a library that may use only those folders.
function(vexilo_include_view name out)
  set(view ${CMAKE_BINARY_DIR}/include-views/${name})
  file(REMOVE_RECURSE ${view})
  file(MAKE_DIRECTORY ${view})
  foreach(top ${ARGN})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${top} ${view}/${top} SYMBOLIC)
  endforeach()
  set(${out} ${view} PARENT_SCOPE)
endfunction()

# vexilo_test_folder(<name> LIBS <libs...> [NO_QT])
# The tests of one source folder: every .cpp here becomes test_<name> (headless, "unit"),
# every .cpp in x11/ becomes test_<name>_x11 (under its own Xvfb, "e2e").
function(vexilo_test_folder name)
  cmake_parse_arguments(ARG "NO_QT" "" "LIBS;EXCLUDE" ${ARGN})
  file(GLOB unit CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(e ${ARG_EXCLUDE})
    list(REMOVE_ITEM unit ${CMAKE_CURRENT_SOURCE_DIR}/${e})
  endforeach()
  file(GLOB x11 CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/x11/*.cpp)
  if(unit)
    if(ARG_NO_QT)
      vexilo_unit_tests(test_${name} SOURCES ${unit} LIBS ${ARG_LIBS})
      set_target_properties(test_${name} PROPERTIES AUTOMOC OFF)
    else()
      vexilo_unit_tests(test_${name} QT SOURCES ${unit} LIBS ${ARG_LIBS})
    endif()
  endif()
  if(x11)
    vexilo_x11_tests(test_${name}_x11 SOURCES ${x11} LIBS ${ARG_LIBS})
  endif()
endfunction()
