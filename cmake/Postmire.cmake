# Helpers shared by every folder.
#
# postmire_library(NAME [DEPS ...] [UI_DEPS ...])
#   Builds a static library NAME from the folder's *.cpp files (logic: Qt Core,
#   Sql, Network and the given dependencies, never Widgets) and, when the
#   folder has a ui/ subfolder with sources, a second library NAME_ui from
#   those, linked to NAME, Qt Widgets and UI_DEPS.
function(postmire_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;UI_DEPS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  add_library(${name} STATIC ${_src})
  if(NOT _src)
    # An empty folder still gives a linkable target.
    target_sources(${name} PRIVATE "${CMAKE_SOURCE_DIR}/cmake/empty.cpp")
  endif()
  target_link_libraries(${name} PUBLIC postmire_settings Qt6::Core Qt6::Sql Qt6::Network ${ARG_DEPS})
  file(GLOB _ui CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/ui/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/ui/*.h")
  if(_ui)
    add_library(${name}_ui STATIC ${_ui})
    target_link_libraries(${name}_ui PUBLIC ${name} Qt6::Widgets ${ARG_UI_DEPS})
  else()
    add_library(${name}_ui INTERFACE)
    target_link_libraries(${name}_ui INTERFACE ${name} Qt6::Widgets ${ARG_UI_DEPS})
  endif()
endfunction()

# postmire_test(NAME LIBS ...)
#   One GoogleTest binary from the folder's *.cpp files, registered with ctest
#   test by test, run headless with its own data and settings folders (the
#   shared test main sets those up per test).
function(postmire_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "LIBS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  if(NOT _src)
    return()
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  add_executable(${name} ${_src})
  target_link_libraries(${name} PRIVATE postmire_testsupport ${ARG_LIBS})
  add_dependencies(${name} postmire_resources)
  gtest_discover_tests(${name}
    WORKING_DIRECTORY "${POSTMIRE_BIN_DIR}"
    DISCOVERY_TIMEOUT 60
    NO_PRETTY_VALUES
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
               TIMEOUT ${ARG_TIMEOUT})
endfunction()
